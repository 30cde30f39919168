// The polls page against the fake community service, as members of each role: results only after voting,
// a vote that would change nothing, a poll closed meanwhile, the owner's form, and the unread-polls count.
import { fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { expect, it, vi } from 'vitest';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { pageCount } from '../../settings/pageCounters';
import { recordToasts } from '../pageTestKit';
import { BetaPollsPage } from './BetaPollsPage';
import { betaService, button, renderAs } from './betaServiceKit';

const role = vi.hoisted(() => ({ bypass: false }));
vi.mock('../../channels/roles/RoleProvider', () => ({ useRoles: () => ({ me: () => role }) }));

const { members, as } = betaService();
const toasts = recordToasts();
const toastKeys = () => toasts.map((toast) => toast.key);

type Poll = { id: string; options: { id: string }[] };
const ask = async (question: string, fields = {}) =>
  (
    await as(members.owner, 'POST', '/beta/polls', {
      question,
      multiple: false,
      options: ['Map', 'Voice', 'Chat'],
      closesAt: null,
      ...fields,
    })
  ).poll as Poll;
const openPolls = (token: string, owner = false) => {
  role.bypass = owner;
  return renderAs(BetaPollsPage, token);
};
const card = async (question: string) => within((await screen.findByText(question)).closest('li')!);
const news = () => window.dispatchEvent(new CustomEvent('tolvo:beta-board', { detail: { what: 'polls' } }));

it('shows the results only once the member has voted, and keeps Change vote off for the same choice', async () => {
  const poll = await ask('Next?', { multiple: true });
  await as(members.ben, 'PUT', `/beta/polls/${poll.id}/vote`, {
    optionIds: [poll.options[0].id, poll.options[1].id],
  });
  openPolls(members.ana);
  const next = await card('Next?');
  expect(next.getByText('Pick as many as you like · Results once you vote')).toBeTruthy();
  expect(next.queryByText(/%/)).toBeNull();
  fireEvent.click(next.getByRole('checkbox', { name: /Map/ }));
  fireEvent.click(next.getByRole('button', { name: 'Vote' }));
  await waitFor(() => expect(toastKeys()).toEqual(['settings.betaPolls.voted']));
  expect(next.getByText('Pick as many as you like · Votes: 2')).toBeTruthy();
  expect(next.getAllByText(/%/).map((text) => text.textContent)).toEqual(['100% (2)', '50% (1)', '0% (0)']);
  const change = next.getByRole('button', { name: 'Change vote' });
  fireEvent.click(next.getByRole('checkbox', { name: /Map/ }));
  fireEvent.click(next.getByRole('checkbox', { name: /Chat/ }));
  expect((change as HTMLButtonElement).disabled).toBe(false);
  fireEvent.click(next.getByRole('checkbox', { name: /Chat/ }));
  fireEvent.click(next.getByRole('checkbox', { name: /Map/ }));
  expect((change as HTMLButtonElement).disabled).toBe(true);
  fireEvent.click(next.getByRole('button', { name: 'Remove my vote' }));
  await next.findByText('Pick as many as you like · Results once you vote');
  expect(next.getByRole('checkbox', { name: /Map/ }).getAttribute('aria-checked')).toBe('false');
});

it('tells a member the poll has closed when their vote comes after, keeping their choice', async () => {
  const poll = await ask('Next?');
  openPolls(members.ana);
  const next = await card('Next?');
  fireEvent.click(next.getByRole('radio', { name: /Voice/ }));
  fireEvent.click(next.getByRole('radio', { name: /Chat/ }));
  await as(members.owner, 'PUT', '/beta/polls/' + poll.id, { closed: true });
  fireEvent.click(next.getByRole('button', { name: 'Vote' }));
  await waitFor(() => expect(toastKeys()).toEqual(['settings.betaPolls.closedNow']));
  expect(next.getByRole('radio', { name: /Chat/ }).getAttribute('aria-checked')).toBe('true');
  expect(next.getByRole('radio', { name: /Voice/ }).getAttribute('aria-checked')).toBe('false');
});

it('counts the open polls without a vote of this member on every change of the list', async () => {
  const [first] = [await ask('One?'), await ask('Two?'), await ask('Three?')];
  await ask('Closed?', { closesAt: new Date(Date.now() - 1000).toISOString() });
  await as(members.ana, 'PUT', `/beta/polls/${first.id}/vote`, { optionIds: [first.options[0].id] });
  openPolls(members.ana);
  await waitFor(() => expect(pageCount('betaPolls')).toBe(2));
  const titles = screen.getAllByRole('listitem').map((item) => item.querySelector('h3')!.textContent);
  expect(titles).toEqual(['Three?', 'Two?', 'One?', 'Closed?Closed']);
  await ask('Four?');
  news();
  await waitFor(() => expect(pageCount('betaPolls')).toBe(3));
  fireEvent.click((await card('Four?')).getByRole('radio', { name: /Map/ }));
  fireEvent.click((await card('Four?')).getByRole('button', { name: 'Vote' }));
  await waitFor(() => expect(pageCount('betaPolls')).toBe(2));
});

it("publishes the owner's poll with two different options at least, on top, then closes and deletes it", async () => {
  await ask('Older?');
  openPolls(members.owner, true);
  fireEvent.click(await screen.findByRole('button', { name: 'New poll' }));
  fireEvent.input(screen.getByLabelText('Question'), { target: { value: '  Which map?  ' } });
  const option = (n: number) => screen.getByPlaceholderText(`Option ${n}`);
  fireEvent.input(option(1), { target: { value: 'a' } });
  fireEvent.input(option(2), { target: { value: ' a ' } });
  expect(button('Publish').disabled).toBe(true);
  fireEvent.click(button('Add option'));
  fireEvent.input(option(3), { target: { value: 'b' } });
  expect(button('Publish').disabled).toBe(false);
  fireEvent.click(screen.getByRole('radio', { name: 'In 3 days' }));
  const before = Date.now();
  fireEvent.click(button('Publish'));
  await waitFor(() => expect(toastKeys()).toEqual(['settings.betaPolls.created']));
  expect(screen.queryByRole('button', { name: 'Publish' })).toBeNull();
  expect(screen.getAllByRole('listitem')[0].textContent).toContain('Which map?');
  const [created] = (await as(members.owner, 'GET', '/beta/polls')).polls;
  expect(created.options.map((option: { label: string }) => option.label)).toEqual(['a', 'a', 'b']);
  const closesIn = Date.parse(created.closesAt) - before;
  expect(closesIn).toBeGreaterThanOrEqual(3 * 86_400_000);
  expect(closesIn).toBeLessThan(3 * 86_400_000 + 60_000);

  const which = await card('Which map?');
  fireEvent.click(which.getByRole('button', { name: 'Close' }));
  await which.findByRole('button', { name: 'Reopen' });
  expect(which.queryByRole('button', { name: 'Vote' })).toBeNull();
  fireEvent.click(which.getByRole('button', { name: 'Delete' }));
  await waitFor(() => expect(pendingConfirm()?.params).toEqual({ question: 'Which map?' }));
  resolveConfirm(true);
  await waitFor(() => expect(screen.queryByText('Which map?')).toBeNull());
  expect(screen.getByText('Older?')).toBeTruthy();
});

it('tells a member outside the programme that only its members can see the polls', async () => {
  openPolls(members.outsider);
  await screen.findByText('Only members of the beta program can see this.');
});
