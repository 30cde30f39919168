// The frame of a pop-out window: its view on a near-black background filling the window, and at the bottom
// right, above everything, the pin that keeps the window on top. The remembered pin is applied when the
// window opens.
import { createSignal, onMount, type JSX } from 'solid-js';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import {
  keepOnTop,
  popoutPinned,
  setPopoutPinned,
  type PopoutKind,
} from '../../foundation/popout/popoutWindows';

export function PopoutFrame(props: { kind: PopoutKind; children: JSX.Element }) {
  const { t } = useI18n();
  const [pinned, setPinned] = createSignal(popoutPinned(props.kind));
  onMount(() => void keepOnTop(pinned()));
  const toggle = () => {
    const next = !pinned();
    setPinned(next);
    void setPopoutPinned(props.kind, next);
  };
  return (
    <div
      data-view={'popout-' + props.kind}
      class="dark-surface fixed inset-0 overflow-hidden bg-neutral-950 text-white"
    >
      {props.children}
      <button
        type="button"
        data-popout-pin
        class={cx(
          'absolute right-3 bottom-3 z-[1000] rounded-md px-2.5 py-1 text-xs shadow',
          pinned()
            ? 'bg-sky-500/90 text-white hover:bg-sky-500'
            : 'bg-black/60 text-white/80 hover:bg-black/80',
        )}
        aria-pressed={pinned()}
        aria-label={pinned() ? t('popout.unpin') : t('popout.pin')}
        title={pinned() ? t('popout.unpin') : t('popout.pin')}
        onClick={toggle}
      >
        {pinned() ? t('popout.pinned') : t('popout.pin')}
      </button>
    </div>
  );
}
