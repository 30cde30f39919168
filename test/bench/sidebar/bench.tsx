// The page side of the sidebar benchmark: 500 channels in 60 categories with 300 members in presence, beside a
// plain list of 500 rows in the same page. Each step is timed to the end of the work it causes (the update,
// then the style and layout that reading a size forces), which is what has to fit in a frame.
import { createSignal, For, Show } from 'solid-js';
import { reconcile } from 'solid-js/store';
import { render } from 'solid-js/web';
import { afterPaint, summary } from '../pageStats';
import { ChannelSidebar } from '../../../web/channels/sidebar/ChannelSidebar';
import { I18nProvider } from '../../../web/i18n/I18nProvider';
import { ThemeProvider } from '../../../web/preferences/ThemeProvider';
import type { VoiceParticipant } from '../../../web/voice/realtime/presence';
import { benchStores } from './fakeStores';

const CATEGORIES = 60;
const CHANNELS = 500;
const MEMBERS = 300;

// 20 top-level categories with two subcategories each; channels spread evenly, a few without a category.
const answer = {
  categories: Array.from({ length: CATEGORIES }, (_, index) => ({
    id: 'cat' + index,
    name: (index < 20 ? 'Division ' : 'Unit ') + index,
    parentId: index < 20 ? null : 'cat' + ((index - 20) % 20),
    position: index,
  })),
  channels: Array.from({ length: CHANNELS }, (_, index) => ({
    id: 'ch' + index,
    name: ['Patrol', 'Dispatch', 'Traffic', 'Tactical', 'Medic'][index % 5] + ' ' + index,
    categoryId: index < 10 ? null : 'cat' + (index % CATEGORIES),
    position: index,
    userLimit: index % 3 === 0 ? 10 : 0,
  })),
};
const member = (index: number, speaking = false): VoiceParticipant => ({
  identity: 'u' + index,
  name: 'Member ' + index,
  avatar: '',
  isLocal: false,
  isSpeaking: speaking,
  isMuted: index % 11 === 0,
  isDeafened: false,
});
// Members sit in every fifth channel, a few to a channel.
const channelOf = (index: number) => 'ch' + ((index * 5) % CHANNELS);
function presence(speaker: number) {
  const byChannel: Record<string, VoiceParticipant[]> = {};
  for (let index = 0; index < MEMBERS; index++)
    (byChannel[channelOf(index)] ??= []).push(member(index, index === speaker));
  return byChannel;
}

// The time to the end of the work, and, into `script` when given, the share before style and layout.
const timed = (work: () => void, script?: number[]) => {
  const started = performance.now();
  work();
  script?.push(performance.now() - started);
  void document.body.offsetHeight;
  return performance.now() - started;
};

function place() {
  const element = document.createElement('div');
  element.style.cssText = 'height: 800px; display: flex';
  document.body.appendChild(element);
  return element;
}

// The plain list: 500 rows with a name and a count, of which an update changes one row and a toggle hides a few.
function PlainList(props: { version: () => number; hidden: () => boolean }) {
  const rows = answer.channels.map((channel) => channel.id);
  return (
    <ul style={{ width: '256px', overflow: 'auto' }}>
      <For each={props.hidden() ? rows.slice(8) : rows}>
        {(id, index) => (
          <li class="py-1 text-sm">
            {id} {index() === 3 ? props.version() : ''}
          </li>
        )}
      </For>
    </ul>
  );
}

async function run(rounds: number) {
  benchStores.setTree(answer);
  const samples = {
    sidebar: {
      render: [] as number[],
      renderScript: [] as number[],
      presence: [] as number[],
      collapse: [] as number[],
    },
    plain: {
      render: [] as number[],
      renderScript: [] as number[],
      presence: [] as number[],
      collapse: [] as number[],
    },
  };
  for (let round = 0; round < rounds; round++) {
    localStorage.removeItem('tolvo-collapsed-categories');
    benchStores.setPresence(reconcile(presence(-1), { key: 'identity' }));
    await afterPaint();
    // First render of each, in turns. The text and preference stores the sidebar sits in are there before it,
    // as in the program; only the sidebar itself is timed.
    const sidebarPlace = place();
    const [shown, setShown] = createSignal(false);
    const disposeSidebar = render(
      () => (
        <I18nProvider>
          <ThemeProvider>
            <Show when={shown()}>
              <ChannelSidebar />
            </Show>
          </ThemeProvider>
        </I18nProvider>
      ),
      sidebarPlace,
    );
    await afterPaint();
    samples.sidebar.render.push(timed(() => setShown(true), samples.sidebar.renderScript));
    const [version, setVersion] = createSignal(0);
    const [hidden, setHidden] = createSignal(false);
    const plainPlace = place();
    let disposePlain = () => {};
    samples.plain.render.push(
      timed(
        () => (disposePlain = render(() => <PlainList version={version} hidden={hidden} />, plainPlace)),
        samples.plain.renderScript,
      ),
    );
    // Presence updates: a whole presence message in which one member starts speaking, taken in as the realtime
    // store takes it (reconciled by identity).
    for (let step = 0; step < 10; step++) {
      await afterPaint();
      samples.sidebar.presence.push(
        timed(() => benchStores.setPresence(reconcile(presence(step * 7), { key: 'identity' }))),
      );
      await afterPaint();
      samples.plain.presence.push(timed(() => setVersion(step + 1)));
    }
    // Collapsing and opening again a top category.
    for (let step = 0; step < 4; step++) {
      const header = sidebarPlace.querySelector<HTMLElement>(`[data-category-id="cat${step}"]`)!;
      await afterPaint();
      samples.sidebar.collapse.push(timed(() => header.click()));
      await afterPaint();
      samples.plain.collapse.push(timed(() => setHidden((value) => !value)));
      await afterPaint();
      header.click();
      setHidden((value) => !value);
    }
    disposeSidebar();
    disposePlain();
    sidebarPlace.remove();
    plainPlace.remove();
  }
  const of = (group: typeof samples.sidebar) => ({
    render: summary(group.render),
    renderScript: summary(group.renderScript),
    presence: summary(group.presence),
    collapse: summary(group.collapse),
  });
  return { sidebar: of(samples.sidebar), plain: of(samples.plain) };
}

declare global {
  interface Window {
    sidebarBench: { run: typeof run };
  }
}
window.sidebarBench = { run };
