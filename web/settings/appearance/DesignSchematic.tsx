// Small drawings of the channel list in each design: rounded, spaced rows with square channel icons for the
// regular design; a flat, dense tree with a server line, a selected row and user dots for the compact one.
import { For, Show } from 'solid-js';

function RegularRows() {
  return (
    <div class="space-y-1.5">
      <For each={['70%', '55%', '62%']}>
        {(width) => (
          <div class="flex items-center gap-1.5 rounded-md bg-fg/10 p-1">
            <div class="size-3 shrink-0 rounded-sm bg-sky-500/70" />
            <div class="h-1.5 rounded-full bg-neutral-400/70" style={{ width }} />
          </div>
        )}
      </For>
    </div>
  );
}

function CompactTree() {
  const rows = [
    { indent: 0, width: '60%', server: true },
    { indent: 1, width: '50%', selected: true },
    { indent: 2, width: '40%', user: true },
    { indent: 2, width: '45%', user: true },
    { indent: 1, width: '55%' },
  ];
  return (
    <div class="space-y-px font-mono">
      <For each={rows}>
        {(row) => (
          <div
            class="flex h-2.5 items-center gap-1"
            classList={{ 'bg-sky-500/40': !!row.selected }}
            style={{ 'padding-left': `${row.indent * 8}px` }}
          >
            <Show
              when={row.server}
              fallback={
                <div class={row.user ? 'size-1.5 rounded-full bg-green-500' : 'size-1.5 bg-neutral-400'} />
              }
            >
              <div class="h-1.5 w-2 rounded-[1px] bg-amber-500/80" />
            </Show>
            <div class="h-1 bg-neutral-400/70" style={{ width: row.width }} />
          </div>
        )}
      </For>
    </div>
  );
}

export function DesignSchematic(props: { design: 'discord' | 'ts3' }) {
  return (
    <div data-design-schematic={props.design} class="rounded-md bg-fg/5 p-2">
      <Show when={props.design === 'discord'} fallback={<CompactTree />}>
        <RegularRows />
      </Show>
    </div>
  );
}
