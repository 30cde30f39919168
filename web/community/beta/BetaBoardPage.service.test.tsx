// The board against the fake community service, as members of each role: the not-member panel, a post of
// markup shown as text, the topic form's rules, a topic deleted meanwhile, closed topics, refusals, and the
// unread count of posts since the last visit.
import { fireEvent, screen, waitFor, within } from '@solidjs/testing-library';
import { describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../foundation/api/apiClient';
import { SESSION_TOKEN_KEY } from '../../foundation/auth/authSession';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { pageCount, setPageCount } from '../../settings/pageCounters';
import { recordToasts } from '../pageTestKit';
import { BetaBoardPage } from './BetaBoardPage';
import { betaSeenKey, refreshBetaCounters } from './betaCounters';
import { betaService, button, renderAs } from './betaServiceKit';

const role = vi.hoisted(() => ({ bypass: false }));
vi.mock('../../channels/roles/RoleProvider', () => ({ useRoles: () => ({ me: () => role }) }));

const { members, as, control } = betaService();
const toasts = recordToasts();
const toastKeys = () => toasts.map((toast) => toast.key);

const topic = (title: string, body = 'Steps to see it happen') => ({ kind: 'discussion', title, body });
const postAs = async (token: string, fields = topic('Crash on start')) =>
  (await as(token, 'POST', '/beta/posts', fields)).post as { id: string };
const openBoard = (token: string, owner = false) => {
  role.bypass = owner;
  return renderAs(BetaBoardPage, token);
};
const openTopic = async (title: string) => {
  fireEvent.click(await screen.findByText(title));
  return screen.findByRole('heading', { name: title });
};
const news = () => window.dispatchEvent(new CustomEvent('tolvo:beta-board', { detail: { what: 'posts' } }));
const field = (label: string) => screen.getByLabelText<HTMLInputElement | HTMLTextAreaElement>(label);
const type = (label: string, text: string) => fireEvent.input(field(label), { target: { value: text } });

it('tells a member outside the programme that only its members can see the board', async () => {
  openBoard(members.outsider);
  await screen.findByText('Only members of the beta program can see this.');
  expect(screen.queryByRole('button', { name: 'New topic' })).toBeNull();
});

it("shows another member's markup, script and script link as text, and opens web links outside", async () => {
  const body =
    '<img src=x onerror="window.ran=1"> <script>window.ran=2</script>\n\n[bad](javascript:window.ran=3) [notes](https://example.com/notes)';
  await postAs(members.ben, topic('Look <b>here</b>', body));
  const opened = vi.spyOn(window, 'open').mockImplementation(() => null);
  openBoard(members.ana);
  const card = await screen.findByText('Look <b>here</b>');
  expect(card.closest('button')!.textContent).toContain('<img src=x onerror="window.ran=1"> <script>');
  await openTopic('Look <b>here</b>');
  const article = screen.getByRole('article');
  expect(article.textContent).toContain('<img src=x onerror="window.ran=1">');
  expect(article.querySelectorAll('img:not([role]), script, b')).toHaveLength(0);
  const links = [...article.querySelectorAll('a')];
  expect(links.map((link) => link.getAttribute('href'))).toEqual(['https://example.com/notes']);
  fireEvent.click(links[0]);
  expect(opened).toHaveBeenCalledWith('https://example.com/notes', '_blank', 'noopener,noreferrer');
  expect((window as { ran?: number }).ran).toBeUndefined();
});

describe('the topic form', () => {
  it('keeps Publish disabled below 3 title and 10 text characters, and opens the published topic', async () => {
    openBoard(members.ana);
    fireEvent.click(await screen.findByRole('button', { name: 'New topic' }));
    expect(screen.queryByRole('radiogroup', { name: 'Type' })).toBeNull();
    const cases: [string, string, boolean][] = [
      ['ab', 'long enough text', true],
      ['  abc  ', '  123456789  ', true],
      ['abc', '1234567890', false],
    ];
    for (const [title, body, disabled] of cases) {
      type('Title', title);
      type('Text', body);
      expect(button('Publish').disabled, `${title}/${body}`).toBe(disabled);
    }
    fireEvent.click(button('Publish'));
    await screen.findByRole('heading', { name: 'abc' });
    const { posts } = await as(members.ben, 'GET', '/beta/posts');
    expect(posts.map((post: { kind: string; title: string }) => [post.kind, post.title])).toEqual([
      ['discussion', 'abc'],
    ]);
  });

  it('lets the owner publish an announcement', async () => {
    openBoard(members.owner, true);
    fireEvent.click(await screen.findByRole('button', { name: 'New topic' }));
    fireEvent.click(screen.getByRole('radio', { name: 'Announcement' }));
    type('Title', 'Beta 3');
    type('Text', 'It brings the new map.');
    fireEvent.click(button('Publish'));
    await screen.findByRole('heading', { name: 'Beta 3' });
    expect(within(screen.getByRole('article')).getByText('Announcement')).toBeTruthy();
  });

  it('keeps the text and says how long to wait when the service asks for a pause', async () => {
    await control('setBetaPostCooldown', 60);
    await postAs(members.ana);
    openBoard(members.ana);
    fireEvent.click(await screen.findByRole('button', { name: 'New topic' }));
    type('Title', 'Second one');
    type('Text', 'Right after the first');
    fireEvent.click(button('Publish'));
    await waitFor(() => expect(toastKeys()).toEqual(['settings.betaBoard.cooldown']));
    expect(toasts[0].params?.s).toBeGreaterThan(0);
    expect(field('Title').value).toBe('Second one');
    expect(button('Publish').disabled).toBe(false);
  });
});

it('sends its reader back to the list when the topic was deleted by someone else', async () => {
  const { id } = await postAs(members.ben);
  openBoard(members.ana);
  await openTopic('Crash on start');
  await as(members.owner, 'DELETE', '/beta/posts/' + id);
  news();
  await screen.findByText('Nothing here yet.');
});

describe('a closed topic', () => {
  it('takes comments from the owner only; others see the closed hint', async () => {
    const { id } = await postAs(members.ben);
    await as(members.owner, 'PUT', '/beta/posts/' + id, { locked: true });
    const owner = openBoard(members.owner, true);
    await openTopic('Crash on start');
    expect(screen.getByText('Closed')).toBeTruthy();
    fireEvent.input(screen.getByPlaceholderText('Write a comment…'), {
      target: { value: ' Fixed in beta 4 ' },
    });
    fireEvent.click(button('Comment'));
    await screen.findByText('Fixed in beta 4');
    expect(screen.getByPlaceholderText<HTMLTextAreaElement>('Write a comment…').value).toBe('');
    owner.unmount();
    openBoard(members.ben);
    await openTopic('Crash on start');
    await screen.findByText('Fixed in beta 4');
    expect(screen.getByText('This topic is closed to new comments.')).toBeTruthy();
    expect(screen.queryByPlaceholderText('Write a comment…')).toBeNull();
  });

  it('says so to a member whose comment comes after it closed, keeping the comment', async () => {
    const { id } = await postAs(members.ben);
    openBoard(members.ana);
    await openTopic('Crash on start');
    await as(members.owner, 'PUT', '/beta/posts/' + id, { locked: true });
    fireEvent.input(screen.getByPlaceholderText('Write a comment…'), { target: { value: 'Me too' } });
    fireEvent.click(button('Comment'));
    await waitFor(() => expect(toastKeys()).toEqual(['settings.betaBoard.lockedNow']));
    expect(screen.getByPlaceholderText<HTMLTextAreaElement>('Write a comment…').value).toBe('Me too');
  });
});

it('lets the owner pin a topic and delete a comment after asking', async () => {
  const { id } = await postAs(members.ben);
  await as(members.ana, 'POST', `/beta/posts/${id}/comments`, { body: 'Same here' });
  openBoard(members.owner, true);
  await openTopic('Crash on start');
  fireEvent.click(button('Pin'));
  await screen.findByRole('button', { name: 'Unpin' });
  expect(screen.getByText('Pinned')).toBeTruthy();
  const comment = (await screen.findByText('Same here')).closest('li')!;
  fireEvent.click(within(comment).getByRole('button', { name: 'Delete' }));
  await waitFor(() => expect(pendingConfirm()?.titleKey).toBe('settings.betaBoard.deleteCommentTitle'));
  resolveConfirm(true);
  await waitFor(() => expect(screen.queryByText('Same here')).toBeNull());
  expect((await as(members.ben, 'GET', '/beta/posts/' + id)).comments).toEqual([]);
});

describe('unread posts', () => {
  it('are cleared by opening the board, whose visit the next count starts from', async () => {
    await postAs(members.ben);
    localStorage.setItem(SESSION_TOKEN_KEY, members.ana);
    await refreshBetaCounters(apiClient.betaInbox);
    expect(pageCount('betaBoard')).toBe(1);
    openBoard(members.ana);
    await screen.findByText('Crash on start');
    expect(pageCount('betaBoard')).toBe(0);
    const seen = Date.parse(localStorage.getItem(betaSeenKey)!);
    // The visit is kept to the millisecond: the newer post comes once the clock has passed it.
    await vi.waitFor(() => expect(Date.now()).toBeGreaterThan(seen));
    await postAs(members.ben, topic('After the visit'));
    await refreshBetaCounters(apiClient.betaInbox);
    expect(pageCount('betaBoard')).toBe(1);
  });

  it('count 0 when the inbox cannot be read', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    setPageCount('betaBoard', 3);
    setPageCount('betaPolls', 2);
    await refreshBetaCounters(() => Promise.reject(new Error('offline')));
    expect([pageCount('betaBoard'), pageCount('betaPolls')]).toEqual([0, 0]);
  });
});
