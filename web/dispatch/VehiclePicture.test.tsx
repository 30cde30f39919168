import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, describe, expect, it } from 'vitest';
import { vehiclePictureUrl } from '../foundation/api/vehiclePictureUrl';
import { createFakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { VehiclePicture } from './VehiclePicture';

afterEach(() => {
  cleanup();
  setShellForTests(undefined);
});

describe('vehiclePictureUrl', () => {
  it('encodes spaces, "/" and "#" in the name on the built-in host', () => {
    setShellForTests(null);
    expect(vehiclePictureUrl('Falcon 4/4 #2')).toBe(
      'https://vehicles.corvane.app/Vehicle%20Data/Falcon%204%2F4%20%232/small.png',
    );
  });

  it("uses the desktop host's setting", () => {
    setShellForTests(createFakeShell('main', { vehiclePicturesOrigin: 'http://127.0.0.1:4300/' }));
    expect(vehiclePictureUrl('Camion')).toBe('http://127.0.0.1:4300/Vehicle%20Data/Camion/small.png');
  });
});

describe('the picture', () => {
  const pictures = () => screen.queryAllByRole('img') as HTMLImageElement[];
  const box = () => screen.queryByTestId('vehicle-picture-missing');

  it('that failed once is not asked for again in the page and shows the colour box', () => {
    render(() => <VehiclePicture name="Rusty Wagon" />);
    expect(pictures()[0].src).toContain('/Vehicle%20Data/Rusty%20Wagon/small.png');
    fireEvent.error(pictures()[0]);
    expect(pictures()).toEqual([]);
    expect(box()).toHaveStyle({ background: '#404040' });
    cleanup();
    render(() => <VehiclePicture name="Rusty Wagon" color="#dc2626" />);
    expect(pictures()).toEqual([]);
    expect(box()).toHaveStyle({ background: '#dc2626' });
  });

  it.each([
    ['a name that failed before', 'Broken Van', true],
    ['an empty name', '  ', false],
  ])('renders nothing for %s with hideIfMissing', (_, name, fails) => {
    if (fails) {
      render(() => <VehiclePicture name={name} />);
      fireEvent.error(pictures()[0]);
      cleanup();
    }
    render(() => <VehiclePicture name={name} color="not a colour" hideIfMissing />);
    expect(pictures()).toEqual([]);
    expect(box()).toBeNull();
  });

  it('paints a colour that is not a hex code as no colour', () => {
    render(() => <VehiclePicture name="" color="red; background: url(x)" />);
    expect(box()).toHaveStyle({ background: '#404040' });
  });
});
