// The floating list of a context menu, placed at the pointer. A mouse down outside closes it; choosing an
// item runs it and closes, unless the item keeps the menu open. Escape, the arrows and Enter work it from the keyboard.
import { createSignal, For, onCleanup, onMount, Show, type JSX } from 'solid-js';
import { Portal } from 'solid-js/web';
import { useMenuKeys } from '../../foundation/uiKit/menuKeys';
import { cx } from '../../foundation/uiKit/styles';
import { placeAtPoint, type Placement } from './placement';

export interface MenuItem {
  label: string;
  action?: () => void;
  icon?: JSX.Element;
  danger?: boolean;
  /** A line above the item. */
  divider?: boolean;
  /** Shown in place of the label's button. */
  custom?: JSX.Element;
  trailing?: JSX.Element;
  /** Choosing it runs it and leaves the menu open, as an item that opens a submenu does. */
  keepOpen?: boolean;
}

export function ContextMenu(props: { x: number; y: number; items: MenuItem[]; onClose: () => void }) {
  let panel!: HTMLDivElement;
  const [place, setPlace] = createSignal<Placement | null>(null);
  const measure = () =>
    setPlace(
      placeAtPoint(
        props.x,
        props.y,
        panel.offsetWidth,
        panel.scrollHeight,
        window.innerWidth,
        window.innerHeight,
      ),
    );
  const onDown = (event: MouseEvent) => {
    if (!panel.contains(event.target as Node)) props.onClose();
  };
  onMount(() => {
    measure();
    document.addEventListener('mousedown', onDown, true);
  });
  onCleanup(() => document.removeEventListener('mousedown', onDown, true));
  useMenuKeys(() => panel, props.onClose);

  return (
    <Portal>
      <div
        ref={panel}
        role="menu"
        data-menu="context"
        class="fixed z-[200] min-w-44 overflow-y-auto rounded-md border border-fg/10 bg-raised py-1 text-sm shadow-lg"
        style={{
          left: `${place()?.left ?? props.x}px`,
          top: `${place()?.top ?? props.y}px`,
          'max-height': place() ? `${place()!.maxHeight}px` : undefined,
          visibility: place() ? 'visible' : 'hidden',
        }}
        onContextMenu={(event) => event.preventDefault()}
      >
        <For each={props.items}>
          {(item) => (
            <>
              <Show when={item.divider}>
                <div class="my-1 h-px bg-fg/10" />
              </Show>
              <div class="flex items-center">
                <Show
                  when={item.custom === undefined}
                  fallback={<div class="flex-1 px-3 py-1.5">{item.custom}</div>}
                >
                  <button
                    type="button"
                    role="menuitem"
                    class={cx(
                      'flex flex-1 items-center gap-2 px-3 py-1.5 text-left hover:bg-fg/10',
                      item.danger ? 'text-danger' : 'text-fg',
                    )}
                    onClick={() => {
                      if (!item.keepOpen) props.onClose();
                      item.action?.();
                    }}
                  >
                    {item.icon}
                    {item.label}
                  </button>
                </Show>
                {item.trailing}
              </div>
            </>
          )}
        </For>
      </div>
    </Portal>
  );
}
