// The owner's beta applications against the fake community service: the filter with its counts and the
// pending counter, answers outside their lists, the reason panel, reviews with their toasts, and deletion.
import { fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { expect, it } from 'vitest';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { pageCount } from '../../settings/pageCounters';
import { recordToasts } from '../pageTestKit';
import { BetaProgramPage } from './BetaProgramPage';
import { betaService, button, renderAs } from './betaServiceKit';

const { members, control } = betaService();
const toasts = recordToasts();
const toastKeys = () => toasts.map((toast) => [toast.key, toast.params?.name]);

type Application = { userId: string; status: string; reason: string | null };
const applications = async () => (await control('betaApplications')) as Application[];
const cardOf = async (name: string) =>
  within((await screen.findByText(name, { selector: 'div' })).closest('li')!);
const filter = (name: RegExp) => fireEvent.click(screen.getByRole('radio', { name }));

async function seed() {
  await control('setBetaApplication', 'u3', {
    createdAt: '2026-03-05T10:00:00.000Z',
    appVersion: '0.57.0',
    platform: 'linux',
    department: 'fire',
    reportedBugs: true,
    bugExample: 'The map froze <b>twice</b>',
  });
  await control('setBetaApplication', 'u2', { status: 'approved', reviewedAt: '2026-03-01T10:00:00.000Z' });
  await control('setBetaApplication', 'u4', { userName: null, status: 'rejected', reason: 'Later' });
}

it('filters by status with the counts, keeps the pending counter, and shows the answers as they came', async () => {
  await seed();
  renderAs(BetaProgramPage, members.owner);
  const cy = await cardOf('Cy');
  await waitFor(() => expect(pageCount('betaApplications')).toBe(1));
  expect(screen.getByRole('radio', { name: 'Pending (1)' })).toBeTruthy();
  expect(screen.getByRole('radio', { name: 'Testers (1)' })).toBeTruthy();
  expect(cy.getByText('Sent 5 Mar 2026 · v0.57.0')).toBeTruthy();
  expect(cy.getByText('linux')).toBeTruthy();
  expect(cy.getByText('Fire')).toBeTruthy();
  expect(cy.getByText('The map froze <b>twice</b>')).toBeTruthy();
  expect(cy.queryByText('Anything else')).toBeNull();

  filter(/^Rejected/);
  const rejected = await cardOf('u4');
  expect(rejected.getByText('Later')).toBeTruthy();
  expect(rejected.queryByRole('button', { name: 'Reject' })).toBeNull();
  filter(/^Testers/);
  const ben = await cardOf('Ben');
  expect(ben.getByText(/reviewed 1 Mar 2026/)).toBeTruthy();
  expect(ben.queryByRole('button', { name: 'Approve' })).toBeNull();
});

it('rejects without a reason as null, removes a tester with the given one, and approves', async () => {
  await seed();
  renderAs(BetaProgramPage, members.owner);
  const cy = await cardOf('Cy');
  fireEvent.click(cy.getByRole('button', { name: 'Reject' }));
  const reason = cy.getByPlaceholderText('Reason (optional; the applicant sees it)') as HTMLTextAreaElement;
  expect(reason.maxLength).toBe(500);
  fireEvent.input(reason, { target: { value: '   ' } });
  fireEvent.click(
    within(reason.closest('div.space-y-2')! as HTMLElement).getByRole('button', { name: 'Reject' }),
  );
  await waitFor(() => expect(toastKeys()).toEqual([['settings.betaProgram.rejectedToast', 'Cy']]));
  expect((await applications()).find((kept) => kept.userId === 'u3')?.reason).toBeNull();
  await waitFor(() => expect(pageCount('betaApplications')).toBe(0));
  expect(screen.getByText('No applications waiting')).toBeTruthy();

  filter(/^Testers/);
  const ben = await cardOf('Ben');
  fireEvent.click(ben.getByRole('button', { name: 'Remove from beta' }));
  fireEvent.input(ben.getByRole('textbox'), { target: { value: ' Left the community ' } });
  filter(/^Pending/);
  filter(/^Testers/);
  expect((await cardOf('Ben')).queryByRole('textbox')).toBeNull();
  fireEvent.click((await cardOf('Ben')).getByRole('button', { name: 'Remove from beta' }));
  const panel = (await cardOf('Ben')).getByRole('textbox') as HTMLTextAreaElement;
  expect(panel.value).toBe('');
  fireEvent.input(panel, { target: { value: ' Left the community ' } });
  const buttons = (await cardOf('Ben')).getAllByRole('button', { name: 'Remove from beta' });
  fireEvent.click(buttons[buttons.length - 1]);
  await waitFor(() => expect(toastKeys()).toHaveLength(2));
  expect(toastKeys()[1]).toEqual(['settings.betaProgram.removedToast', 'Ben']);
  expect((await applications()).find((kept) => kept.userId === 'u2')?.reason).toBe('Left the community');

  filter(/^Rejected/);
  fireEvent.click((await cardOf('Ben')).getByRole('button', { name: 'Approve' }));
  await waitFor(() => expect(toastKeys()[2]).toEqual(['settings.betaProgram.approvedToast', 'Ben']));
  expect(screen.getByRole('radio', { name: 'Testers (1)' })).toBeTruthy();
});

it('deletes an application after the confirmation', async () => {
  await seed();
  renderAs(BetaProgramPage, members.owner);
  fireEvent.click((await cardOf('Cy')).getByRole('button', { name: 'Delete' }));
  await waitFor(() => expect(pendingConfirm()?.params).toEqual({ name: 'Cy' }));
  resolveConfirm(true);
  await waitFor(() => expect(screen.queryByText('Cy', { selector: 'div' })).toBeNull());
  expect((await applications()).map((kept) => kept.userId).sort()).toEqual(['u2', 'u4']);
  expect(button('Retry').disabled).toBe(false);
});
