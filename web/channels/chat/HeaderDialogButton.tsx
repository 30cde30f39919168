// A button of the chat header that opens its feature over the whole page, as a modal dialog that Escape closes.
// The feature exists only while it is open, so a closed one holds no feeds or timers.
import { createSignal, Show, type JSX } from 'solid-js';
import { Portal } from 'solid-js/web';
import { escapeCloses } from '../../foundation/uiKit/escapeCloses';

export function HeaderDialogButton(props: {
  label: string;
  title: string;
  dialogLabel: string;
  children: (close: () => void) => JSX.Element;
}) {
  const [open, setOpen] = createSignal(false);
  return (
    <>
      <button
        type="button"
        title={props.title}
        class="rounded-md px-2 py-1 text-sm hover:bg-fg/10"
        onClick={() => setOpen(true)}
      >
        {props.label}
      </button>
      <Show when={open()}>
        <OpenDialog label={props.dialogLabel} close={() => setOpen(false)}>
          {props.children}
        </OpenDialog>
      </Show>
    </>
  );
}

function OpenDialog(props: {
  label: string;
  close: () => void;
  children: (close: () => void) => JSX.Element;
}) {
  escapeCloses(() => props.close());
  return (
    <Portal>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={props.label}
        class="app-portal fixed inset-0 z-[90] bg-black/60 p-4"
      >
        <div class="h-full w-full overflow-hidden rounded-xl shadow-2xl">
          {props.children(() => props.close())}
        </div>
      </div>
    </Portal>
  );
}
