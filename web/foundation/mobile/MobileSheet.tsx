// A bottom sheet over the phone's layout: a tap on the dimmed page around it closes it.
import type { ParentProps } from 'solid-js';
import { Portal } from 'solid-js/web';

export function MobileSheet(props: ParentProps<{ onClose: () => void; label?: string }>) {
  return (
    <Portal>
      <div
        data-mobile-sheet-backdrop
        class="fixed inset-0 z-[200] flex flex-col justify-end bg-black/50"
        onClick={(event) => {
          if (event.target === event.currentTarget) props.onClose();
        }}
      >
        <div
          role="dialog"
          aria-modal="true"
          aria-label={props.label}
          class="dark-surface max-h-[85vh] overflow-y-auto rounded-t-2xl bg-neutral-900 px-4 pt-3 text-neutral-100"
          style={{ 'padding-bottom': 'calc(16px + env(safe-area-inset-bottom))' }}
        >
          {props.children}
        </div>
      </div>
    </Portal>
  );
}
