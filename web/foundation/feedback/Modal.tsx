// The frame of every simple dialog: backdrop, panel, title bar with a close button, body and footer.
import { createUniqueId, onCleanup, onMount, Show, type JSX, type ParentProps } from 'solid-js';
import { Portal } from 'solid-js/web';
import { useI18n } from '../../i18n/I18nProvider';
import { useDesign } from '../../preferences/ThemeProvider';
import { IconButton } from '../uiKit/buttons';
import { PathIcon } from '../uiKit/layout';
import { cx } from '../uiKit/styles';

export interface ModalProps {
  isOpen: boolean;
  onClose: () => void;
  title: JSX.Element;
  footer?: JSX.Element;
  /** The stacking level; ordinary dialogs sit at "z-[100]". */
  zIndexClass?: string;
}

export function Modal(props: ParentProps<ModalProps>) {
  // Every mounted dialog hears Escape, open or not, so one Escape closes all that are open. An open one
  // marks the key as used (without stopping it, so the others still hear it): the settings window closes
  // on an Escape nobody used. The capture phase makes the mark come before any listener of the page.
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    if (props.isOpen) event.preventDefault();
    props.onClose();
  };
  document.addEventListener('keydown', onKeyDown, true);
  onCleanup(() => document.removeEventListener('keydown', onKeyDown, true));

  return (
    <Show when={props.isOpen}>
      <Portal>
        <Panel {...props} />
      </Portal>
    </Show>
  );
}

function Panel(props: ParentProps<ModalProps>) {
  const { t } = useI18n();
  const design = useDesign();
  const square = () => design() === 'ts3';
  const titleId = createUniqueId();
  let panel!: HTMLDivElement;

  // The keyboard moves into the dialog while it is open and goes back where it was after.
  onMount(() => {
    const before = document.activeElement;
    panel.focus();
    onCleanup(() => {
      if (before instanceof HTMLElement && before.isConnected) before.focus();
    });
  });

  return (
    <div
      class={cx(
        'app-portal fixed inset-0 flex animate-fade-in items-center justify-center bg-black/50 backdrop-blur-sm',
        props.zIndexClass ?? 'z-[100]',
      )}
      onClick={(event) => {
        if (event.target === event.currentTarget) props.onClose();
      }}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        class={cx(
          // Never taller than the window: the body scrolls, the title bar and the footer stay in view.
          'mx-4 flex max-h-[calc(100vh-2rem)] w-full max-w-md flex-col overflow-hidden border border-fg/10 bg-raised',
          'text-fg shadow-2xl outline-none',
          !square() && 'animate-scale-in rounded-xl',
        )}
      >
        <div
          class={cx(
            'flex h-12 shrink-0 items-center justify-between gap-3 border-b border-fg/10 pl-4 pr-2',
            square() && 'bg-fg/5',
          )}
        >
          <h2 id={titleId} class="truncate text-sm font-semibold">
            {props.title}
          </h2>
          <IconButton title={t('common.close')} onClick={() => props.onClose()}>
            <PathIcon d="M6 6l12 12M18 6L6 18" class="size-4" />
          </IconButton>
        </div>
        <div class="min-h-0 overflow-y-auto p-4">{props.children}</div>
        <Show when={props.footer}>
          <div class="flex shrink-0 justify-end gap-2 border-t border-fg/10 bg-fg/5 px-4 py-3">
            {props.footer}
          </div>
        </Show>
      </div>
    </div>
  );
}
