// A header feature over the page closes on an Escape nothing inside it used, and holds nothing once closed.
import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, describe, expect, it } from 'vitest';
import { HeaderDialogButton } from './HeaderDialogButton';

afterEach(cleanup);

// A feature with a field and a menu that keeps its own Escape, as the map's grouping menu does.
function openFeature() {
  render(() => (
    <HeaderDialogButton label="Map" title="Open the live map" dialogLabel="Live map">
      {() => (
        <div>
          <input aria-label="Search" />
          <div role="menu" onKeyDown={(event) => event.key === 'Escape' && event.preventDefault()}>
            <button type="button">Grouping</button>
          </div>
        </div>
      )}
    </HeaderDialogButton>
  ));
  fireEvent.click(screen.getByRole('button', { name: 'Map' }));
}

const isOpen = () => screen.queryByRole('dialog', { name: 'Live map' }) !== null;

describe('HeaderDialogButton', () => {
  it.each([
    { where: 'the page', target: () => document.body, closes: true },
    {
      where: 'a field of the feature',
      target: () => screen.getByRole('textbox', { name: 'Search' }),
      closes: false,
    },
    {
      where: 'a menu that used it',
      target: () => screen.getByRole('button', { name: 'Grouping' }),
      closes: false,
    },
  ])('Escape pressed in $where closes the feature: $closes', ({ target, closes }) => {
    openFeature();
    fireEvent.keyDown(target(), { key: 'Escape' });
    expect(isOpen()).toBe(!closes);
  });

  it('another key leaves it open, and a closed feature hears no Escape', () => {
    openFeature();
    fireEvent.keyDown(document.body, { key: 'Enter' });
    expect(isOpen()).toBe(true);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(isOpen()).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Map' }));
    expect(isOpen()).toBe(true);
  });
});
