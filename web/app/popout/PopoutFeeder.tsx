// The main window's side of the pop-outs: each gets everything it shows, whole, whenever any of it changes,
// and on its "popout:ready" (a new or reloaded pop-out) at once, with the bodycam viewer token fetched for it.
// The map pop-out's first request subscribes the layout to the realtime map feed, for as long as it lives.
// The pop-outs go with the layout (the member signed out, or the access check closed them out): a pop-out
// kept would go on watching with the credentials it was given.
import { createEffect, onCleanup, untrack } from 'solid-js';
import { useBodycam } from '../../bodycam/BodycamProvider';
import { useRoles } from '../../channels/roles/RoleProvider';
import { useI18n } from '../../i18n/I18nProvider';
import { mapDataFromChat } from '../../map/live/mapData';
import { isDesktopHost } from '../../platform/desktopHost';
import { useTheme } from '../../preferences/ThemeProvider';
import { getShell } from '../../shell/shell';
import { useChat } from '../../voice/realtime/ChatProvider';
import type { PopoutBodycamsFeed, PopoutMapFeed } from './popoutFeeds';
import { createPopoutTokens } from './popoutTokens';
import {
  closePopouts,
  isPopoutKind,
  popoutReadyEvent,
  popoutWiring,
  sendToPopout,
  type PopoutKind,
  type PopoutReady,
} from '../../foundation/popout/popoutWindows';

export function PopoutFeeder() {
  if (!isDesktopHost()) return null;
  const chat = useChat();
  const i18n = useI18n();
  const bodycam = useBodycam();
  const data = mapDataFromChat(chat, useTheme(), useRoles().can);
  const tokens = createPopoutTokens(bodycam.canView);

  const mapFeed = (): PopoutMapFeed => {
    const credentials = tokens.credentials('map');
    return {
      players: data.players(),
      alarms: data.alarms(),
      civilians: data.civilians(),
      lostSignals: data.lostSignals(),
      profileNames: data.profileNames(),
      qrrs: data.qrrs(),
      roadAlerts: data.roadAlerts(),
      dutyStatuses: { ...data.dutyStatuses() },
      bodycamSharers: data.bodycamSharers(),
      canViewCivilians: data.canViewCivilians(),
      teamCallsOnly: data.teamCallsOnly(),
      canViewBodycams: bodycam.canView(),
      bodycamToken: credentials?.token ?? null,
      bodycamUrl: credentials?.url ?? null,
    };
  };
  const bodycamsFeed = (): PopoutBodycamsFeed => {
    const credentials = tokens.credentials('bodycams');
    return {
      sharers: data.bodycamSharers(),
      token: credentials?.token ?? null,
      url: credentials?.url ?? null,
      canView: bodycam.canView(),
    };
  };
  const feeds: Record<PopoutKind, () => object> = { map: mapFeed, bodycams: bodycamsFeed };
  // Every snapshot carries the main window's language, which a pop-out takes over what it read at its start.
  const send = (kind: PopoutKind, feed: object) => {
    const { label, event } = popoutWiring[kind];
    void sendToPopout(label, event, { ...feed, locale: i18n.locale() });
  };

  createEffect(() => {
    if (!bodycam.canView()) return;
    void tokens.fetchToken('map');
    void tokens.fetchToken('bodycams');
  });
  createEffect(() => send('map', mapFeed()));
  createEffect(() => send('bodycams', bodycamsFeed()));

  let subscribed = false;
  let unmounted = false;
  const answer = async (kind: PopoutKind) => {
    if (kind === 'map' && !subscribed) {
      subscribed = true;
      chat.subscribeMap();
    }
    await tokens.fetchToken(kind);
    if (!unmounted) send(kind, untrack(feeds[kind]));
  };
  const stopListening = getShell()
    ?.listen<PopoutReady>(popoutReadyEvent, (event) => {
      const kind = event.payload?.kind;
      if (isPopoutKind(kind)) void answer(kind);
    })
    .catch(() => undefined);
  onCleanup(() => {
    unmounted = true;
    void stopListening?.then((stop) => stop?.());
    if (subscribed) chat.unsubscribeMap();
    void closePopouts();
  });
  return null;
}
