// The BOLO board: a button with the count of active BOLOs that opens the list of their cards. Members who manage
// BOLOs also clear them there and post new ones. The list is what the service last broadcast, newest first.
import { createSignal, For, onCleanup, Show } from 'solid-js';
import { apiClient } from '../foundation/api/apiClient';
import { SecondaryButton } from '../foundation/uiKit/buttons';
import { cx, focusRing } from '../foundation/uiKit/styles';
import { useI18n } from '../i18n/I18nProvider';
import type { PermissionName } from '../channels/permissions';
import { text } from '../voice/realtime/fields';
import { BoloCard } from './BoloCard';
import { BoloForm } from './BoloForm';
import type { BoloChat } from './dispatchChat';

export function BoloBoard(props: {
  chat: BoloChat;
  /** The member's rights test. */
  can: (flag: PermissionName) => boolean;
  listVehicles?: () => Promise<unknown>;
}) {
  const { t } = useI18n();
  const [open, setOpen] = createSignal(false);
  const [composing, setComposing] = createSignal(false);
  const manages = () => props.can('Manage BOLO');
  const count = () => props.chat.bolos().length;

  const close = () => {
    setComposing(false);
    setOpen(false);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape' && open()) close();
  };
  window.addEventListener('keydown', onKeyDown);
  onCleanup(() => window.removeEventListener('keydown', onKeyDown));

  return (
    <Show when={manages() || props.can('View BOLO')}>
      <div class="relative">
        <button
          type="button"
          data-testid="bolo-button"
          title={t('bolo.title')}
          aria-expanded={open()}
          onClick={() => (open() ? close() : setOpen(true))}
          class={cx(
            'inline-flex items-center gap-1.5 rounded-md px-2.5 py-1 text-xs font-bold uppercase tracking-wide',
            count() > 0 ? 'bg-amber-500 text-white hover:bg-amber-400' : 'text-fg-muted hover:bg-fg/10',
            focusRing,
          )}
        >
          {t('bolo.button')}
          <span data-testid="bolo-count">{count()}</span>
        </button>
        <Show when={open()}>
          <section
            data-testid="bolo-panel"
            aria-label={t('bolo.active')}
            class="absolute right-0 top-full z-40 mt-1 flex max-h-[70vh] w-96 flex-col gap-2 overflow-y-auto rounded-lg border border-fg/10 bg-raised p-3 shadow-xl"
          >
            <header class="flex items-center justify-between">
              <h2 class="text-sm font-semibold">{t('bolo.active')}</h2>
              <Show when={manages() && !composing()}>
                <SecondaryButton onClick={() => setComposing(true)}>{t('bolo.new')}</SecondaryButton>
              </Show>
            </header>
            <Show when={manages() && composing()}>
              <BoloForm
                chat={props.chat}
                listVehicles={props.listVehicles ?? apiClient.listVehicles}
                onDone={() => setComposing(false)}
              />
            </Show>
            <For each={props.chat.bolos()} fallback={<p class="text-sm text-fg-muted">{t('bolo.none')}</p>}>
              {(bolo) => (
                <BoloCard
                  bolo={bolo}
                  onClear={manages() ? () => props.chat.clearBolo(text(bolo.id) ?? '') : undefined}
                />
              )}
            </For>
          </section>
        </Show>
      </div>
    </Show>
  );
}
