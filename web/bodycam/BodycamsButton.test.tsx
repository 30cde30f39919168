// The chat header's bodycams button over the realtime store's sharers: shown only with the right to view,
// the count as a badge, and the grid it opens over the page.
import { cleanup, fireEvent, screen, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { renderInApp } from '../foundation/feedback/inApp';
import type { Frame } from '../voice/realtime/fields';
import { BodycamsButton } from './BodycamsButton';

const fakes = vi.hoisted(() => ({ canView: true, sharers: (() => []) as () => Frame[] }));
vi.mock('../voice/realtime/ChatProvider', async () => {
  const { fakeMapChat } = await import('../map/fixtures/mapChatFixture');
  return { useChat: () => ({ ...fakeMapChat([]), bodycamSharers: () => fakes.sharers() }) };
});
vi.mock('../channels/roles/RoleProvider', () => ({ useRoles: () => ({ can: () => true }) }));
vi.mock('./BodycamProvider', () => ({
  useBodycam: () => ({
    canView: () => fakes.canView,
    acquireView: () => {},
    releaseView: () => {},
    videoTrackFor: () => undefined,
    canStopBodycamOf: () => false,
  }),
}));

const [sharers, setSharers] = createSignal<Frame[]>([]);
beforeEach(() => {
  fakes.canView = true;
  fakes.sharers = sharers;
  setSharers([]);
});
afterEach(cleanup);

it('counts the sharers, turns red while anyone shares, and opens and closes the grid', () => {
  renderInApp(() => <BodycamsButton />);
  const button = screen.getByRole('button', { name: /Bodycams/ });
  expect(button.title).toBe('Live bodycams');
  expect(button.querySelector('[data-sharer-count]')).toHaveTextContent('0');
  expect(button.className).not.toContain('bg-red');
  setSharers([{ userId: 'a', since: 1 }]);
  expect(button.querySelector('[data-sharer-count]')).toHaveTextContent('1');
  expect(button.className).toContain('bg-red');

  fireEvent.click(button);
  const grid = screen.getByRole('dialog', { name: 'Live bodycams' });
  expect(within(grid).getByRole('listitem', { name: 'a' })).toBeInTheDocument();
  fireEvent.click(within(grid).getByRole('button', { name: 'Close' }));
  expect(screen.queryByRole('dialog')).toBeNull();
});

it('is not there without the right to view bodycams', () => {
  fakes.canView = false;
  renderInApp(() => <BodycamsButton />);
  expect(screen.queryByRole('button')).toBeNull();
});
