// New-call alerts on the phone: while they are switched on and the member may see the map, every new call the
// member's team may take rings, buzzes and shows a card at the top of the screen, one card at a time.
import { createEffect, createMemo, createSignal, on, onCleanup, Show, untrack } from 'solid-js';
import { PermissionFlag } from '../../channels/permissions';
import { useRoles } from '../../channels/roles/RoleProvider';
import {
  callLocation,
  isRespondingTo,
  respondToCall,
  teamColor,
  translateCallText,
  type CadCall,
} from '../cadCallHelpers';
import { useI18n } from '../../i18n/I18nProvider';
import { currentTeam } from '../../map/currentPlayer';
import { useMapAreas } from '../../map/mapAreasStore';
import { useTheme } from '../../preferences/ThemeProvider';
import { useChat } from '../../voice/realtime/ChatProvider';
import { num } from '../../voice/realtime/fields';
import { playAlertTone } from '../../voice/sounds/tones';
import { createCallAlertQueue } from './callAlertQueue';
import { useMobilePreferences } from '../../foundation/mobile/mobilePreferences';
import { vibrate } from '../../foundation/mobile/vibrate';

const ALERT_BUZZ = [120, 60, 120];
const RESPONDED_KEEP_MS = 1500;

export function MobileCallAlert(props: { onOpenCalls: () => void }) {
  const { t } = useI18n();
  const chat = useChat();
  const roles = useRoles();
  const theme = useTheme();
  const areas = useMapAreas();
  const preferences = useMobilePreferences();
  const [queue, setQueue] = createSignal<CadCall[]>([]);
  const shown = createMemo(() => queue()[0] ?? null);
  let timer: ReturnType<typeof setTimeout> | undefined;

  // A memo: every role refresh brings the member's rights again, and a switch-on for each would drop the card
  // shown and forget the calls that came meanwhile.
  const active = createMemo(() => preferences.callAlerts() && roles.can(PermissionFlag.VIEW_MAP));

  function next() {
    clearTimeout(timer);
    setQueue((list) => list.slice(1));
  }

  // Each card stays for the alert duration, counted from when it shows.
  createEffect(
    on(shown, (call) => {
      clearTimeout(timer);
      if (call) timer = setTimeout(next, untrack(theme.alertOverlayDurationMs));
    }),
  );

  createEffect(
    on(active, (on) => {
      if (!on) return;
      const newCalls = createCallAlertQueue(Date.now() / 1000);
      chat.subscribeMap();
      createEffect(() => {
        const fresh = newCalls(chat.mapAlarms(), currentTeam());
        if (fresh.length === 0) return;
        untrack(() => {
          if (preferences.callAlertSound()) playAlertTone({ volume: theme.cueVolume() / 100 });
          vibrate(ALERT_BUZZ);
          setQueue((list) => [...list, ...fresh]);
        });
      });
      onCleanup(() => {
        chat.unsubscribeMap();
        clearTimeout(timer);
        setQueue([]);
      });
    }),
  );
  onCleanup(() => clearTimeout(timer));

  function respond(call: CadCall) {
    respondToCall(chat, t, call, areas);
    clearTimeout(timer);
    timer = setTimeout(next, RESPONDED_KEEP_MS);
  }

  return (
    <Show when={shown()} keyed>
      {(call) => {
        const responding = () => isRespondingTo(chat, t, call);
        return (
          <div
            data-view="mobile-call-alert"
            role="alert"
            class="fixed inset-x-2 z-50 rounded-xl border border-fg/10 bg-raised/95 p-3 text-fg shadow-xl"
            style={{ top: 'calc(env(safe-area-inset-top) + 0.5rem)' }}
            onClick={() => {
              props.onOpenCalls();
              next();
            }}
          >
            <div class="flex items-center gap-2">
              <span class="font-bold" style={{ color: teamColor(call.Team).color }}>
                {t('mobile.alert.newCall')} · #{num(call.CallNumber)}
              </span>
              <button
                type="button"
                aria-label={t('mobile.close')}
                class="ml-auto size-8 rounded-full text-lg leading-none text-fg-faint"
                onClick={(event) => {
                  event.stopPropagation();
                  next();
                }}
              >
                ×
              </button>
            </div>
            <p class="text-sm font-medium">
              {translateCallText(call.Description) || t('overlayctrl.newCall')}
            </p>
            <Show when={callLocation(call, areas)}>
              {(place) => <p class="text-xs text-fg-faint">{place()}</p>}
            </Show>
            <button
              type="button"
              class="mt-2 w-full rounded-lg py-2 text-sm font-semibold text-white"
              classList={{ 'bg-green-700': responding(), 'bg-sky-700': !responding() }}
              onClick={(event) => {
                event.stopPropagation();
                respond(call);
              }}
            >
              {responding() ? '✓ ' + t('alert.responding') : t('mdt.calls.respond')}
            </button>
          </div>
        );
      }}
    </Show>
  );
}
