import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ChannelProvider } from '../ChannelProvider';
import type { ChannelService } from '../channelStore';
import { flattenTree, readTree } from '../channelTree';
import { ChannelPicker } from './ChannelPicker';
import { buildPickerNodes, noLockRule, searchNodes, whisperLockRule, type LockRule } from './pickerTree';

const tree = {
  categories: [
    { id: 'pol', name: 'Police', parentId: null, position: 0 },
    { id: 'units', name: 'Units', parentId: 'pol', position: 0 },
    { id: 'fire', name: 'Fire', parentId: null, position: 1 },
  ],
  channels: [
    { id: 'lobby', name: 'Lobby', categoryId: null, position: 0, canWhisper: true },
    { id: 'p1', name: 'Patrol', categoryId: 'pol', position: 0, canWhisper: true },
    { id: 'p2', name: 'Command', categoryId: 'pol', position: 1, canWhisper: false },
    { id: 'u1', name: 'Unit 1', categoryId: 'units', position: 0, canWhisper: true },
    { id: 'f1', name: 'Engine', categoryId: 'fire', position: 0, canWhisper: true },
  ],
};

beforeEach(() => localStorage.setItem('tolvo-locale', 'en'));
afterEach(() => {
  cleanup();
  localStorage.clear();
});

async function mount(
  initial: string[] = [],
  options: { lockRule?: LockRule; disabled?: boolean; answer?: object } = {},
) {
  const service = { listChannels: vi.fn(async () => structuredClone(options.answer ?? tree)) };
  const [selected, setSelected] = createSignal<string[]>(initial);
  const changes: string[][] = [];
  render(() => (
    <I18nProvider>
      <ChannelProvider service={service as unknown as ChannelService}>
        <ChannelPicker
          selected={selected()}
          onChange={(ids) => {
            changes.push(ids);
            setSelected(ids);
          }}
          lockRule={options.lockRule}
          disabled={options.disabled}
        />
      </ChannelProvider>
    </I18nProvider>
  ));
  await screen.findByText(/selected$/);
  await new Promise((resolve) => setTimeout(resolve, 0));
  return { selected, changes };
}

const box = (name: string | RegExp) => screen.getByRole('checkbox', { name }) as HTMLInputElement;
const search = (text: string) => fireEvent.input(screen.getByRole('searchbox'), { target: { value: text } });

describe('pickerTree', () => {
  const nodes = buildPickerNodes(flattenTree(readTree(tree)), 'No category');
  const shape = (list: ReturnType<typeof searchNodes>): unknown =>
    list.map((node) => [node.id, node.channels.map((channel) => channel.id), shape(node.children)]);

  it.each([
    [
      '',
      [
        ['__uncategorized__', ['lobby'], []],
        ['pol', ['p1', 'p2'], [['units', ['u1'], []]]],
        ['fire', ['f1'], []],
      ],
    ],
    ['  PATROL ', [['pol', ['p1'], []]]],
    ['police', [['pol', ['p1', 'p2'], [['units', ['u1'], []]]]]],
    ['unit', [['pol', [], [['units', ['u1'], []]]]]],
    ['category', [['__uncategorized__', ['lobby'], []]]],
    ['nothing like it', []],
  ])('search %j', (query, expected) => {
    expect(shape(searchNodes(nodes, query))).toEqual(expected);
  });

  it('leaves out the uncategorized node when it holds nothing', () => {
    const items = flattenTree(readTree({ ...tree, channels: tree.channels.filter((c) => c.categoryId) }));
    expect(buildPickerNodes(items, 'x').map((node) => node.id)).toEqual(['pol', 'fire']);
  });

  it('keeps a whisper right the service did not send as absent, so the rule reads the other flags', () => {
    const [open, refused] = flattenTree(
      readTree({
        channels: [
          { id: 'o', categoryId: null, position: 0, canConnect: true },
          { id: 'r', categoryId: null, position: 1, canConnect: false },
        ],
      }),
    );
    expect(open).toMatchObject({ type: 'channel', canWhisper: undefined });
    expect([open, refused].map((item) => item.type === 'channel' && whisperLockRule(item))).toEqual([
      false,
      true,
    ]);
  });

  it.each([
    [{ canWhisper: false }, true],
    [{ canWhisper: true, locked: true }, false],
    [{ locked: true }, true],
    [{ canConnect: false }, true],
    [{ canConnect: true }, false],
  ])('the whisper rule locks %j: %s', (channel, locked) => {
    expect(whisperLockRule(channel)).toBe(locked);
    expect(noLockRule(channel)).toBe(false);
  });
});

describe('ChannelPicker', () => {
  it('selects in insertion order and clears', async () => {
    const { selected } = await mount(['f1']);
    fireEvent.click(box('Patrol'));
    fireEvent.click(box('Lobby'));
    expect(selected()).toEqual(['f1', 'p1', 'lobby']);
    expect(screen.getByText('3 selected')).toBeInTheDocument();
    fireEvent.click(box('Patrol'));
    expect(selected()).toEqual(['f1', 'lobby']);
    fireEvent.click(screen.getByRole('button', { name: 'Clear all' }));
    expect(selected()).toEqual([]);
    expect(screen.getByRole('button', { name: 'Clear all' })).toBeDisabled();
  });

  it('a locked channel that is selected can be removed but not added again', async () => {
    const { selected } = await mount(['p2']);
    expect(box('Command')).toBeEnabled();
    expect(screen.getByText('No access')).toBeInTheDocument();
    fireEvent.click(box('Command'));
    expect(selected()).toEqual([]);
    expect(box('Command')).toBeDisabled();
    fireEvent.click(box('Command'));
    expect(selected()).toEqual([]);
  });

  it('a rule that never locks lets every channel be chosen', async () => {
    const { selected } = await mount([], { lockRule: noLockRule });
    expect(screen.queryByText('No access')).toBeNull();
    fireEvent.click(box('Command'));
    expect(selected()).toEqual(['p2']);
  });

  it("a node's box covers the unlocked channels under it, with the mixed state between", async () => {
    const { selected } = await mount();
    const police = () => box(/: Police$/);
    expect(police()).toHaveAccessibleName('Select all: Police');
    expect(screen.getByText('0/2')).toBeInTheDocument();
    fireEvent.click(box('Unit 1'));
    expect(police().indeterminate).toBe(true);
    fireEvent.click(police());
    // Command is locked, so it is neither chosen nor counted.
    expect(selected()).toEqual(['u1', 'p1']);
    expect(police()).toHaveAccessibleName('Deselect all: Police');
    expect(police().checked).toBe(true);
    fireEvent.click(police());
    expect(selected()).toEqual([]);
  });

  it('collapsing is remembered; a search expands every node and disables collapsing', async () => {
    await mount();
    const arrow = () => screen.getByRole('button', { name: 'Police' });
    fireEvent.click(arrow());
    expect(arrow()).toHaveAttribute('aria-expanded', 'false');
    expect(screen.queryByRole('checkbox', { name: 'Patrol' })).toBeNull();
    search('unit');
    expect(arrow()).toHaveAttribute('aria-expanded', 'true');
    expect(arrow()).toBeDisabled();
    expect(box('Unit 1')).toBeInTheDocument();
    expect(screen.queryByRole('checkbox', { name: 'Patrol' })).toBeNull();
    search('');
    expect(arrow()).toHaveAttribute('aria-expanded', 'false');
    expect(arrow()).toBeEnabled();
  });

  it('says when nothing matches and when there are no channels', async () => {
    await mount();
    search('zzz');
    expect(screen.getByText('No channel matches your search.')).toBeInTheDocument();
    cleanup();
    await mount([], { answer: { categories: [], channels: [] } });
    expect(screen.getByText('There are no channels yet.')).toBeInTheDocument();
  });

  it('a disabled picker changes nothing', async () => {
    const { changes } = await mount(['p1'], { disabled: true });
    fireEvent.click(box('Patrol'));
    fireEvent.click(box('Lobby'));
    expect(box('Patrol')).toBeDisabled();
    expect(changes).toEqual([]);
  });
});
