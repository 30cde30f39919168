// The chat header's small button beside the map or bodycams button that opens that view in a window of its
// own; only the desktop host has such windows.
import { Show } from 'solid-js';
import { isDesktopHost } from '../../platform/desktopHost';
import { openPopout, type PopoutKind } from './popoutWindows';

export function PopoutButton(props: { kind: PopoutKind; title: string }) {
  return (
    <Show when={isDesktopHost()}>
      <button
        type="button"
        data-popout-open={props.kind}
        title={props.title}
        aria-label={props.title}
        class="rounded-md px-1.5 py-1 text-sm hover:bg-fg/10"
        onClick={() => void openPopout(props.kind)}
      >
        <svg
          viewBox="0 0 24 24"
          class="h-4 w-4"
          fill="none"
          stroke="currentColor"
          stroke-width="2"
          aria-hidden="true"
        >
          <path d="M14 4h6v6M20 4l-9 9M18 14v5a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1h5" />
        </svg>
      </button>
    </Show>
  );
}
