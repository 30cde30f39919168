// The duty status button and its popover, where the member says what the unit is doing and with which vehicle.
// The button shows the member's current status; the popover opens above it with the form filled from that
// status and the presets the member keeps.
import { createSignal, onCleanup, onMount, Show, type ParentProps } from 'solid-js';
import { apiClient } from '../foundation/api/apiClient';
import { cx, focusRing } from '../foundation/uiKit/styles';
import { useI18n } from '../i18n/I18nProvider';
import { text } from '../voice/realtime/fields';
import type { DutyChat } from './dispatchChat';
import { DutyForm } from './DutyForm';
import { dutyPresets, type DutyPresets } from './dutyPresets';

const EDGE = 8;

export function DutyPanel(props: {
  chat: DutyChat;
  listVehicles?: () => Promise<unknown>;
  presets?: DutyPresets;
}) {
  const { t } = useI18n();
  const presets = () => props.presets ?? dutyPresets;
  const [open, setOpen] = createSignal(false);
  let button!: HTMLButtonElement;

  onMount(() => presets().seedPresets([t('duty.trafficStop'), t('duty.busy')]));

  const ownEntry = () => {
    const userId = props.chat.me()?.userId;
    const statuses = props.chat.dutyStatuses();
    return userId !== undefined && Object.hasOwn(statuses, userId) ? statuses[userId] : undefined;
  };
  const title = () => {
    const entry = ownEntry();
    return entry ? (text(entry.status) ?? '') : t('duty.button');
  };

  return (
    <>
      <button
        ref={button}
        type="button"
        data-testid="duty-button"
        title={title()}
        aria-label={title()}
        aria-expanded={open()}
        aria-pressed={ownEntry() !== undefined}
        onClick={() => setOpen(!open())}
        class={cx(
          'inline-flex size-8 items-center justify-center rounded-full transition-colors',
          ownEntry() ? 'bg-amber-500/20 text-warn' : 'text-fg-muted hover:bg-fg/10',
          focusRing,
        )}
      >
        <svg
          viewBox="0 0 24 24"
          class="size-4"
          fill="none"
          stroke="currentColor"
          stroke-width="2"
          aria-hidden="true"
        >
          <path d="M12 3 4 6v6c0 5 3.5 8 8 9 4.5-1 8-4 8-9V6l-8-3Z" />
        </svg>
      </button>
      <Show when={open()}>
        <DutyPopover anchor={button} onClose={() => setOpen(false)}>
          <DutyForm
            chat={props.chat}
            entry={ownEntry()}
            presets={presets()}
            listVehicles={props.listVehicles ?? apiClient.listVehicles}
            onDone={() => setOpen(false)}
          />
        </DutyPopover>
      </Show>
    </>
  );
}

/** Where the popover goes: above the anchor, its left edge on the anchor's, never closer than 8 px to the top or left. */
export function placeAbove(anchor: DOMRect, height: number): { left: number; top: number } {
  return { left: Math.max(EDGE, anchor.left), top: Math.max(EDGE, anchor.top - height - EDGE) };
}

function DutyPopover(props: ParentProps<{ anchor: HTMLElement; onClose: () => void }>) {
  let popover!: HTMLDivElement;
  const [place, setPlace] = createSignal({ left: EDGE, top: EDGE });
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape') props.onClose();
  };
  onMount(() => {
    setPlace(placeAbove(props.anchor.getBoundingClientRect(), popover.getBoundingClientRect().height));
    window.addEventListener('keydown', onKeyDown);
  });
  onCleanup(() => window.removeEventListener('keydown', onKeyDown));
  return (
    <div
      ref={popover}
      role="dialog"
      data-testid="duty-panel"
      style={{ left: `${place().left}px`, top: `${place().top}px` }}
      class="fixed z-50 w-80 rounded-lg border border-fg/10 bg-raised p-3 shadow-xl"
    >
      {props.children}
    </div>
  );
}
