// The new proposal's form over a real simulator store and a fake REST client: when "Send proposal" may be
// pressed, what a send carries, what a success empties and what a refusal keeps, and the counts of the tabs.
import { fireEvent, render, screen, waitFor } from '@solidjs/testing-library';
import { createRoot, createSignal } from 'solid-js';
import { beforeEach, expect, it, vi } from 'vitest';
import { ApiError } from '../../foundation/api/errors';
import { I18nProvider } from '../../i18n/I18nProvider';
import { recordToasts } from '../pageTestKit';
import { NewProposal } from './NewProposal';
import { createSimulatorStore, type SimulatorStore } from './simulatorStore';
import { englishText, liveRoles, liveTree } from './simulatorTestKit';

const fake = vi.hoisted(() => ({ api: {} as Record<string, (...args: never[]) => unknown> }));
vi.mock('../../foundation/api/apiClient', async (actual) => ({
  ...(await actual<object>()),
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));

const toasts = recordToasts();
const createStructureProposal = vi.fn();
let store: SimulatorStore;
let sent: number;

beforeEach(() => {
  createStructureProposal.mockReset().mockResolvedValue(undefined);
  fake.api = { createStructureProposal };
  sent = 0;
  createRoot(() => {
    const [channels] = createSignal(liveTree());
    const [roles] = createSignal(liveRoles());
    store = createSimulatorStore({ channels, roles }, englishText);
  });
  render(() => (
    <I18nProvider>
      <NewProposal store={store} onSent={() => (sent += 1)} />
    </I18nProvider>
  ));
});

const sendButton = () => screen.getByRole<HTMLButtonElement>('button', { name: 'Send proposal' });
const reason = (text: string) =>
  fireEvent.input(screen.getByLabelText("What it's needed for"), { target: { value: text } });

it('enables "Send proposal" only with changes and a trimmed reason of at least 10 characters', () => {
  reason('  ten chars!  ');
  expect([sendButton().disabled, screen.queryByText('Change something first') !== null]).toEqual([
    true,
    true,
  ]);
  store.addChannel('cat:police');
  reason('  nine chr  ');
  expect([sendButton().disabled, screen.queryByText('Change something first') !== null]).toEqual([
    true,
    false,
  ]);
  reason(' ten chars! ');
  expect(sendButton().disabled).toBe(false);
});

it('lists the change lines in the changes card', () => {
  expect(screen.getByText("You haven't changed anything yet.")).toBeTruthy();
  store.addChannel('cat:police');
  store.addRole();
  store.addRole();
  expect(screen.getByText('Changes (3)')).toBeTruthy();
  expect(screen.getByText('New channel "New channel" in "Police"')).toBeTruthy();
});

it('sends the summary title, the trimmed reason and the details, then empties the working copy', async () => {
  store.addChannel('cat:police');
  fireEvent.input(screen.getByLabelText('Anything else (optional)'), { target: { value: ' Soon ' } });
  reason('  For the night shift.  ');
  const details = store.details();
  fireEvent.click(sendButton());
  await waitFor(() => expect(sent).toBe(1));
  expect(createStructureProposal).toHaveBeenCalledWith({
    kind: 'structure',
    name: 'New channel',
    reason: 'For the night shift.',
    details,
  });
  expect(details.notes).toBe('Soon');
  expect(toasts.map((toast) => toast.key)).toEqual(['proposals.sent']);
  expect([store.changed(), store.copy().reason, store.copy().notes]).toEqual([false, '', '']);
});

it.each([
  [new ApiError('refused', 409, 'too-many', { code: 'too-many' }), 'proposals.tooMany'],
  [new Error('down'), 'proposals.sendFailed'],
])('keeps the work when the send fails (%s)', async (failure, key) => {
  createStructureProposal.mockRejectedValue(failure);
  store.addChannel('cat:police');
  reason('For the night shift.');
  fireEvent.click(sendButton());
  await waitFor(() => expect(toasts.map((toast) => toast.key)).toEqual([key]));
  expect([sent, store.changed(), store.copy().reason, sendButton().disabled]).toEqual([
    0,
    true,
    'For the night shift.',
    false,
  ]);
});
