// The calls tab: the member's duty status, and the game's active CAD calls from the map feed with responding to
// each. The feed is subscribed only while the tab is shown.
import { createSignal, For, onCleanup, onMount, Show } from 'solid-js';
import {
  callAgeText,
  callLocation,
  isRespondingTo,
  respondToCall,
  translateCallText,
  type CadCall,
} from '../cadCallHelpers';
import { CallMarker } from '../CallMarker';
import { createStableCalls } from '../mdt/stableCalls';
import { useI18n } from '../../i18n/I18nProvider';
import { callMaxAgeS } from '../../map/callExpiry';
import { currentTeam } from '../../map/currentPlayer';
import { useMapAreas } from '../../map/mapAreasStore';
import { useChat } from '../../voice/realtime/ChatProvider';
import { num, text, texts } from '../../voice/realtime/fields';
import { Switch } from '../../foundation/uiKit/toggles';
import { cx } from '../../foundation/uiKit/styles';
import { activeCalls } from './mobileCalls';

const CLOCK_MS = 1000;

export function MobileCallsPage() {
  const { t } = useI18n();
  const chat = useChat();
  const areas = useMapAreas();
  const [teamOnly, setTeamOnly] = createSignal(true);
  const [nowS, setNowS] = createSignal(Date.now() / 1000);

  onMount(() => {
    chat.subscribeMap();
    chat.refreshMap();
    const clock = setInterval(() => setNowS(Date.now() / 1000), CLOCK_MS);
    onCleanup(() => {
      clearInterval(clock);
      chat.unsubscribeMap();
    });
  });

  const feed = createStableCalls(chat.mapAlarms);
  const calls = () =>
    activeCalls(feed(), { teamOnly: teamOnly(), team: currentTeam(), nowS: nowS(), maxAgeS: callMaxAgeS() });

  const ownStatus = () => {
    const userId = chat.me()?.userId;
    const statuses = chat.dutyStatuses();
    return userId !== undefined && Object.hasOwn(statuses, userId) ? statuses[userId] : null;
  };
  const statusText = () => text(ownStatus()?.status);

  return (
    <div data-view="mobile-calls" class="flex flex-col gap-3 p-3">
      <section class="rounded-xl bg-fg/5 p-3">
        <p class="text-xs text-fg-faint">{t('mobile.calls.yourStatus')}</p>
        <p data-own-status class="font-semibold">
          {statusText() || t('mobile.calls.available')}
        </p>
        <Show when={text(ownStatus()?.notes)}>
          {(notes) => <p class="text-sm text-fg-muted">{notes()}</p>}
        </Show>
        <Show when={statusText()}>
          <button
            type="button"
            class="mt-2 rounded-lg bg-green-600 px-3 py-1.5 text-sm font-semibold text-white"
            onClick={() => chat.setDutyStatus({ status: 'available' })}
          >
            {t('mobile.calls.setAvailable')}
          </button>
        </Show>
      </section>
      <div class="flex items-center justify-between gap-2">
        <h2 class="text-sm font-semibold">{t('mdt.calls.active', { count: calls().length })}</h2>
        <label class="flex items-center gap-2 text-xs">
          {t('mobile.calls.teamOnly')}
          <Switch
            label={t('mobile.calls.teamOnly')}
            checked={teamOnly()}
            onChange={() => setTeamOnly(!teamOnly())}
          />
        </label>
      </div>
      <For
        each={calls()}
        fallback={<p class="py-6 text-center text-sm text-fg-faint">{t('mobile.calls.none')}</p>}
      >
        {(call) => (
          <CallCard call={call} nowS={nowS()} onRespond={() => respondToCall(chat, t, call, areas)} />
        )}
      </For>
    </div>
  );
}

function CallCard(props: { call: CadCall; nowS: number; onRespond: () => void }) {
  const { t } = useI18n();
  const chat = useChat();
  const areas = useMapAreas();
  const responding = () => isRespondingTo(chat, t, props.call);
  const units = () => texts(props.call.Players).length;
  return (
    <article
      data-mobile-call={num(props.call.CallNumber) ?? ''}
      class={cx('rounded-xl border-2 bg-fg/5 p-3', responding() ? 'border-amber-500' : 'border-transparent')}
    >
      <div class="flex items-center gap-2">
        <CallMarker call={props.call} size={24} />
        <span class="font-semibold">#{num(props.call.CallNumber) ?? ''}</span>
        <span class="ml-auto text-xs text-fg-faint">{callAgeText(t, props.call, props.nowS)}</span>
      </div>
      <p class="mt-1 text-sm font-medium">{translateCallText(props.call.Description)}</p>
      <Show when={callLocation(props.call, areas)}>
        {(place) => <p class="text-xs text-fg-faint">{place()}</p>}
      </Show>
      <Show when={units() > 0}>
        <p class="text-xs text-fg-faint">{t('mobile.calls.units', { count: units() })}</p>
      </Show>
      <button
        type="button"
        class={cx(
          'mt-2 w-full rounded-lg py-2 text-sm font-semibold text-white',
          responding() ? 'bg-amber-700' : 'bg-sky-700',
        )}
        onClick={() => props.onRespond()}
      >
        {t(responding() ? 'mdt.calls.stopResponding' : 'mdt.calls.respond')}
      </button>
    </article>
  );
}
