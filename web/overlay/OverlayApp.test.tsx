import { render } from '@solidjs/testing-library';
import { describe, expect, it } from 'vitest';
import { OverlayApp } from './OverlayApp';

const transparent = ['transparent', 'rgba(0, 0, 0, 0)'];

describe('OverlayApp', () => {
  it('mounts a root of its kind that lets the game show through', () => {
    const { getByTestId, container } = render(() => <OverlayApp kind="hud" />);
    const root = getByTestId('overlay-root');
    expect(container).toContainElement(root);
    expect(transparent).toContain(getComputedStyle(root).backgroundColor);
    expect(root.dataset.overlay).toBe('hud');
  });
});
