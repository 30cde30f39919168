// The page side of the channel tree benchmark: a tree of 500 channels in 60 categories, the flattening after one
// change, and the channel picker beside a plain list of 500 rows, both filtered by the same typed text. Each
// keystroke is timed from its input event to the end of its script, of its work and to after the next paint.
import { createSignal, For } from 'solid-js';
import { render } from 'solid-js/web';
import {
  afterPaint,
  summary,
  timeKeystrokes,
  typedAndTakenBack,
  type KeystrokeSamples,
} from '../pageStats';
import { ChannelProvider } from '../../../web/channels/ChannelProvider';
import type { ChannelService } from '../../../web/channels/channelStore';
import { flattenTree, readTree, type ChannelTree } from '../../../web/channels/channelTree';
import { ChannelPicker } from '../../../web/channels/picker/ChannelPicker';
import { I18nProvider } from '../../../web/i18n/I18nProvider';

const CATEGORIES = 60;
const CHANNELS = 500;

// 20 top-level categories with two subcategories each; channels spread evenly, a few without a category.
function syntheticTree(): ChannelTree {
  const categories = Array.from({ length: CATEGORIES }, (_, index) => ({
    id: 'cat' + index,
    name: (index < 20 ? 'Division ' : 'Unit ') + index,
    parentId: index < 20 ? null : 'cat' + ((index - 20) % 20),
    position: index,
    color: (index * 0x101010) & 0xffffff,
  }));
  const channels = Array.from({ length: CHANNELS }, (_, index) => ({
    id: 'ch' + index,
    name: ['Patrol', 'Dispatch', 'Traffic', 'Tactical', 'Medic'][index % 5] + ' ' + index,
    categoryId: index < 10 ? null : 'cat' + (index % CATEGORIES),
    position: index,
    canConnect: true,
    canWhisper: index % 7 !== 0,
  }));
  return readTree({ categories, channels });
}

function flatteningAfterOneChange(rounds: number) {
  const tree = syntheticTree();
  let previous = flattenTree(tree);
  const samples: number[] = [];
  for (let round = 0; round < rounds; round++) {
    const changed = round % CHANNELS;
    const next = {
      ...tree,
      channels: tree.channels.map((channel, index) =>
        index === changed ? { ...channel, name: channel.name + '!' } : channel,
      ),
    };
    const started = performance.now();
    previous = flattenTree(next, previous);
    samples.push(performance.now() - started);
  }
  return summary(samples);
}

const typed = typedAndTakenBack(['patrol 1', 'unit 3', 'dispatch', 'division 1', 'medic 4']);

function PlainList() {
  const [query, setQuery] = createSignal('');
  const names = syntheticTree().channels.map((channel) => ({ id: channel.id, name: channel.name }));
  const shown = () => {
    const wanted = query().trim().toLowerCase();
    return wanted ? names.filter((row) => row.name.toLowerCase().includes(wanted)) : names;
  };
  return (
    <div class="flex flex-col gap-2">
      <input
        type="search"
        class="w-full"
        value={query()}
        onInput={(event) => setQuery(event.currentTarget.value)}
      />
      <ul>
        <For each={shown()}>{(row) => <li class="py-1 text-sm">{row.name}</li>}</For>
      </ul>
    </div>
  );
}

async function mount(
  view: () => unknown,
): Promise<{ input: HTMLInputElement; rows: () => number; dispose: () => void }> {
  const place = document.createElement('div');
  place.style.cssText = 'width: 480px; height: 600px; overflow: auto';
  document.body.appendChild(place);
  const dispose = render(view as () => never, place);
  for (let tries = 0; tries < 100 && !place.querySelector('li'); tries++) await afterPaint();
  const input = place.querySelector('input[type="search"]') as HTMLInputElement;
  return {
    input,
    rows: () => place.querySelectorAll('li').length,
    dispose: () => {
      dispose();
      place.remove();
    },
  };
}

async function searchKeystrokes(rounds: number) {
  const tree = syntheticTree();
  const service = { listChannels: async () => tree } as unknown as ChannelService;
  const picker = await mount(() => (
    <I18nProvider>
      <ChannelProvider service={service}>
        <ChannelPicker selected={['ch1', 'ch2', 'ch3']} onChange={() => {}} />
      </ChannelProvider>
    </I18nProvider>
  ));
  const list = await mount(() => <PlainList />);
  const pickerSamples: KeystrokeSamples = { script: [], work: [], painted: [] };
  const listSamples: KeystrokeSamples = { script: [], work: [], painted: [] };
  // Turns in one run, so both see the same machine.
  for (let round = 0; round < rounds; round++) {
    await timeKeystrokes(picker.input, typed, pickerSamples);
    await timeKeystrokes(list.input, typed, listSamples);
  }
  const rows = picker.rows();
  picker.dispose();
  list.dispose();
  const summarised = (samples: KeystrokeSamples) => ({
    script: summary(samples.script),
    work: summary(samples.work),
    painted: summary(samples.painted),
  });
  return { picker: summarised(pickerSamples), plainList: summarised(listSamples), pickerRows: rows };
}

declare global {
  interface Window {
    channelBench: {
      flattening: typeof flatteningAfterOneChange;
      search: typeof searchKeystrokes;
    };
  }
}

window.channelBench = { flattening: flatteningAfterOneChange, search: searchKeystrokes };
