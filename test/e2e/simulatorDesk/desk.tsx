// The structure simulator over a loaded page, in the member's theme, fed with fixed live lists instead of the stores: a police
// category holding two channels and a sub-category, a fire category, a lobby and a long archive category that
// makes the tree scroll. `window.simulatorDeskArchive` sets how many channels the archive holds (30 when unset).
// `window.simulatorDesk` reads the working copy back.
import { createSignal } from 'solid-js';
import { render } from 'solid-js/web';
import type { ChannelListItem } from '../../../web/channels/channelTree';
import { createSimulatorStore } from '../../../web/community/proposals/simulatorStore';
import { StructureSimulator } from '../../../web/community/proposals/StructureSimulator';
import { I18nProvider, useI18n } from '../../../web/i18n/I18nProvider';
import { ThemeProvider } from '../../../web/preferences/ThemeProvider';

const holder = window as unknown as {
  simulatorDeskArchive?: number;
  simulatorDesk: {
    /** The tree as "depth:id" in display order. */
    order: () => string[];
    selected: () => string | null;
    moved: () => string[];
  };
};

const category = (id: string, label: string, parentId: string | null = null) =>
  ({ type: 'separator', id, label, parentId, icon: null, color: null, depth: 0 }) as ChannelListItem;
const channel = (id: string, name: string, categoryId: string | null = null) =>
  ({ type: 'channel', id, name, categoryId }) as ChannelListItem;

const archive = holder.simulatorDeskArchive ?? 30;
const liveChannels: ChannelListItem[] = [
  category('police', 'Police'),
  channel('p1', 'Patrol 1', 'police'),
  channel('p2', 'Patrol 2', 'police'),
  category('units', 'Units', 'police'),
  channel('u1', 'Unit 1', 'units'),
  category('fire', 'Fire'),
  channel('engine', 'Engine', 'fire'),
  channel('lobby', 'Lobby'),
  category('archive', 'Archive'),
  ...Array.from({ length: archive }, (_, n) => channel(`old${n + 1}`, `Old ${n + 1}`, 'archive')),
];
const liveRoles = [
  { id: 'chief', name: 'Chief', color: '#aa0000', position: 0 },
  { id: 'officer', name: 'Officer', color: '#3366ff', position: 1 },
];

function Desk() {
  const { t } = useI18n();
  const [channels] = createSignal(liveChannels);
  const [roles] = createSignal(liveRoles);
  const sim = createSimulatorStore({ channels, roles }, t);
  holder.simulatorDesk = {
    order: () => sim.details().tree.map((node) => `${node.depth}:${node.id}`),
    selected: sim.selectedNode,
    moved: () =>
      sim
        .details()
        .tree.filter((node) => node.moved)
        .map((node) => node.id),
  };
  return <StructureSimulator sim={sim} />;
}

localStorage.setItem('tolvo-locale', 'en');
const place = document.createElement('div');
place.style.cssText = 'position:fixed;inset:0;z-index:90;overflow:auto;padding:16px';
place.className = 'bg-white dark:bg-neutral-900';
document.body.appendChild(place);
render(
  () => (
    <I18nProvider>
      <ThemeProvider>
        <Desk />
      </ThemeProvider>
    </I18nProvider>
  ),
  place,
);
