// The payloads of the HUD's voice list and mini map, each sent when it changes while its slot is wanted, and
// whole when its view asks; and the realtime map feed, kept while anything the overlay shows or plays needs it.
import { createEffect, createMemo, createSignal, on, onCleanup, type Accessor } from 'solid-js';
import { sendOverlayMap, sendOverlayVoice } from './overlayEventBus';
import { headingOf, miniMapPayload, voicePayload, type MapPoint } from './overlayPayloads';
import type { OverlaySources } from './overlaySources';
import type { OverlayWishes } from './overlayWishes';

const mapRefreshMs = 3_000;

export interface OverlayViewFeedParts {
  sources: OverlaySources;
  inHost: boolean;
  wishes: OverlayWishes;
  position: Accessor<MapPoint | null>;
}

export function createOverlayViewFeeds({ sources, inHost, wishes, position }: OverlayViewFeedParts) {
  const { preferences: prefs, realtime, voice, t } = sources;

  let sentVoice: string | undefined;
  function sendVoice(force: boolean) {
    const payload = voicePayload(voice, prefs.voiceOverlayShowChannel(), t);
    const json = JSON.stringify(payload);
    if (!force && json === sentVoice) return;
    sentVoice = json;
    void sendOverlayVoice(payload);
  }
  createEffect(() => {
    if (wishes.wished('voice')) sendVoice(false);
  });

  const [selfHeading, setSelfHeading] = createSignal<number | null>(null);
  let lastOwn: MapPoint | null = null;
  createEffect(
    on(position, (current) => {
      if (current && lastOwn) {
        const heading = headingOf(lastOwn, current);
        if (heading !== null) setSelfHeading(heading);
      }
      lastOwn = current;
    }),
  );
  let sentMap: string | undefined;
  function sendMap(force: boolean) {
    const payload = miniMapPayload({
      realtime,
      areas: sources.areas,
      t,
      team: sources.team(),
      teamOnly: prefs.teamCallsOnly(),
      gameId: sources.gameId(),
      compass: prefs.mapOverlayCompass(),
      interactive: wishes.mapInteractive(),
      follow: prefs.mapOverlayFollow(),
      followZoom: prefs.mapOverlayFollowZoom(),
      expanded: wishes.expanded(),
      selfMarker: prefs.selfMarker(),
      selfHeading: selfHeading(),
      merged: wishes.merged(),
      gpsFrame: wishes.gpsFrame(),
    });
    const json = JSON.stringify(payload);
    if (!force && json === sentMap) return;
    sentMap = json;
    void sendOverlayMap(payload);
  }
  createEffect(() => {
    if (wishes.mapWish() || wishes.gpsUnitsWish()) sendMap(false);
  });

  // A memo: a second user of the feed switching on or off is no change of need, and would otherwise give the
  // feed back and ask for it again, emptying what it had brought.
  const needsFeed = createMemo(
    () =>
      wishes.mapWish() ||
      wishes.gpsUnitsWish() ||
      prefs.alertOverlayEnabled() ||
      prefs.eventSoundsEnabled() ||
      prefs.proximityAlertsEnabled() ||
      (inHost && (prefs.streetOverlayEnabled() || prefs.respondingOverlayEnabled())),
  );
  createEffect(
    on(needsFeed, (needed) => {
      if (!needed) return;
      realtime.subscribeMap();
      // The first answer may come back empty while the service warms up: ask again until it has something.
      const refresh = setInterval(() => {
        if (realtime.players().length > 0 || realtime.alarms().length > 0) clearInterval(refresh);
        else realtime.refreshMap();
      }, mapRefreshMs);
      onCleanup(() => {
        clearInterval(refresh);
        realtime.unsubscribeMap();
      });
    }),
  );

  return { sendVoice, sendMap };
}
