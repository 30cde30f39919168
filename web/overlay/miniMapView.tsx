// The mini map of the HUD's "map" slot: the game map under the players, calls, lost signals, QRRs and road
// alerts of the last "overlay:map" payload, following the member or showing the whole map, with the merged
// GPS inside it when the payload says so.
import { createEffect, createMemo, createSignal, on, onCleanup, onMount, Show } from 'solid-js';
import { Dynamic } from 'solid-js/web';
import { useI18n } from '../i18n/I18nProvider';
import { AlertLayer } from '../map/AlertLayer';
import { syncCachedRoadNetwork } from '../map/cachedRoadNetwork';
import { mapCallsOf, mapPlayersOf, shownLostSignals } from '../map/live/mapLists';
import { MapBaseLayer, type MapView } from '../map/MapBaseLayer';
import { isDesktopHost } from '../platform/desktopHost';
import type { LostSignal } from '../voice/realtime/mapFeed';
import { isFrame, num } from '../voice/realtime/fields';
import { createCameraTween } from './cameraTween';
import { useSlotShown } from './slotShown';
import { gpsOverlayView } from './gpsOverlayView';
import { MiniMapCallCard, type CallCardInfo } from './MiniMapCallCard';
import {
  FOLLOW_MOVE_MS,
  isFollowing,
  mapPointAt,
  miniMapCamera,
  navigateCommand,
  wheelCamera,
} from './miniMapCamera';
import {
  CallMarkers,
  LostSignals,
  OwnMarker,
  PlayerDots,
  QrrCircles,
  type DutyOf,
  type Qrr,
} from './miniMapMarkers';
import {
  announceReady,
  mapCornerSide,
  overlayEvents,
  sendGpsCommand,
  sendMapCommand,
  type OverlayGps,
  type OverlayMap,
} from './overlayEventBus';
import { listOf, pointOf } from './payloadFields';
import { useBoxSize } from './boxSize';
import { useNow } from './useNow';
import { onOverlayPayload } from './useOverlayEvent';

/** A payload counts as data once it carries anything to draw. */
const hasData = (map: OverlayMap) =>
  ['players', 'alarms', 'lostSignals'].some((key) => listOf(map[key]).length > 0) || pointOf(map.me) !== null;

export function miniMapView() {
  const { t } = useI18n();
  const [map, setMap] = createSignal<OverlayMap>({});
  const [gps, setGps] = createSignal<OverlayGps>();
  const [manual, setManual] = createSignal<MapView | null>(null);
  const [hovered, setHovered] = createSignal<number | null>(null);
  const [searchOpen, setSearchOpen] = createSignal(false);
  const [gpsOpen, setGpsOpen] = createSignal(false);
  const now = useNow(1000);
  let hasMapData = false;
  let gpsHeard = false;

  void onOverlayPayload<OverlayMap>(overlayEvents.map, (payload) => {
    const next = isFrame(payload) ? payload : {};
    if (hasData(next)) hasMapData = true;
    setMap(next);
  });
  void onOverlayPayload<OverlayGps>(overlayEvents.gps, (payload) => {
    gpsHeard = true;
    const next = isFrame(payload) ? payload : {};
    syncCachedRoadNetwork(num(next.roadVersion));
    setGps(next);
  });
  onCleanup(announceReady('map', () => hasMapData));
  onCleanup(announceReady('gps', () => gpsHeard));

  let box!: HTMLDivElement;
  const size = useBoxSize(() => box, { width: 320, height: 280 });

  const interactive = () => map().interactive === true;
  const expanded = () => map().expanded === true;
  // Leaving interactive mode or toggling expanded gives the camera back.
  createEffect(on([interactive, expanded], () => setManual(null), { defer: true }));

  const players = createMemo(() => mapPlayersOf(listOf(map().players), map().profileNames));
  const selfId = () => (typeof map().selfId === 'string' ? (map().selfId as string) : null);
  const ownPlayer = () => players().find((player) => player.id === selfId()) ?? null;
  const own = () => pointOf(map().me) ?? ownPlayer();
  const others = () => players().filter((player) => player.id !== selfId());
  const calls = createMemo(() =>
    mapCallsOf(listOf(map().alarms), {
      teamOnly: false,
      team: null,
      nowS: now() / 1000,
      maxAgeS: num(map().callMaxAgeS) ?? Infinity,
    }),
  );
  const lost = () => shownLostSignals(listOf<LostSignal>(map().lostSignals), now());
  const qrrs = () => listOf<Qrr>(map().qrrs);
  const duties = () => (isFrame(map().dutyStatuses) ? (map().dutyStatuses as Record<string, DutyOf>) : {});
  const respondingTo = () => num(map().respondingTo) ?? null;

  const cameraInput = () => ({
    ...size(),
    follow: map().follow === true,
    expanded: expanded(),
    followZoom: num(map().followZoom) ?? 1,
    own: own(),
    manual: manual(),
  });
  const target = () => miniMapCamera(cameraInput());
  // A hidden slot's camera jumps to its target instead of running frames.
  const shown = useSlotShown();
  const camera = createCameraTween(
    target,
    () => shown() && isFollowing(cameraInput()),
    FOLLOW_MOVE_MS,
    () => Math.max(size().width, size().height),
  );

  const local = (event: MouseEvent) => {
    const rect = box.getBoundingClientRect();
    return { x: event.clientX - rect.left, y: event.clientY - rect.top };
  };
  const onWheel = (event: WheelEvent) => {
    if (!interactive()) return;
    event.preventDefault();
    const at = local(event);
    setManual(wheelCamera(camera(), event, at.x, at.y, size().height));
  };
  let drag: { x: number; y: number; from: MapView } | null = null;
  const onPointerDown = (event: PointerEvent) => {
    if (!interactive() || event.button !== 0) return;
    drag = { x: event.clientX, y: event.clientY, from: camera() };
  };
  const onPointerMove = (event: PointerEvent) => {
    if (!drag) return;
    const { from } = drag;
    setManual({ z: from.z, x: from.x + event.clientX - drag.x, y: from.y + event.clientY - drag.y });
  };
  const endDrag = () => void (drag = null);
  const onDblClick = (event: MouseEvent) => {
    if (!interactive() || !isDesktopHost()) return;
    const at = local(event);
    const command = navigateCommand(mapPointAt(camera(), at.x, at.y), t('gps.pickedPoint'));
    if (command) void sendGpsCommand(command);
  };

  const hoveredCall = () => calls().find((call) => call.callNumber !== null && call.callNumber === hovered());
  const cardInfo = (callNumber: number): CallCardInfo => {
    const cards = map().calls;
    const info = isFrame(cards) ? cards[String(callNumber)] : undefined;
    return isFrame(info) ? info : {};
  };

  // The merged GPS: open while it has a destination or its search is open.
  const merged = () => map().merged === true;
  const gpsHasDestination = () => isFrame(gps()?.dest);
  createEffect(() => {
    if (merged() && (gpsHasDestination() || searchOpen())) setGpsOpen(true);
    if (!merged()) setGpsOpen(false);
  });
  const openSearch = () => {
    setSearchOpen(true);
    void sendMapCommand({ type: 'search', open: true });
  };
  const closeSearch = () => {
    if (!searchOpen()) return;
    setSearchOpen(false);
    void sendMapCommand({ type: 'search', open: false });
  };
  // Closes once the blend rests on the overview with neither a destination nor the search left.
  const [restsOnOverview, setRestsOnOverview] = createSignal(false);
  createEffect(() => {
    if (gpsOpen() && restsOnOverview() && !gpsHasDestination() && !searchOpen()) setGpsOpen(false);
  });
  createEffect(on(gpsOpen, () => setRestsOnOverview(false)));

  const compass: [string, Record<string, string>][] = [
    ['map.compass.n', { top: '2px', left: '50%', transform: 'translateX(-50%)' }],
    ['map.compass.s', { bottom: '2px', left: '50%', transform: 'translateX(-50%)' }],
    ['map.compass.e', { right: '4px', top: '50%', transform: 'translateY(-50%)' }],
    ['map.compass.w', { left: '4px', top: '50%', transform: 'translateY(-50%)' }],
  ];

  return (
    <div
      ref={box}
      data-mini-map
      data-gps-frame={map().gpsFrame === true ? '' : undefined}
      style={{
        position: 'absolute',
        inset: '0',
        overflow: 'hidden',
        'border-radius': map().gpsFrame === true ? '18px' : '8px',
        border: map().gpsFrame === true ? '2px solid rgba(255, 255, 255, 0.25)' : undefined,
        background: '#0b1220',
        'pointer-events': interactive() ? 'auto' : 'none',
        'user-select': 'none',
      }}
      onWheel={onWheel}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={endDrag}
      onPointerLeave={endDrag}
      onDblClick={onDblClick}
    >
      <MapBaseLayer view={camera()} width={size().width} height={size().height} />
      <svg
        width={size().width}
        height={size().height}
        style={{ position: 'absolute', inset: '0', overflow: 'hidden', 'pointer-events': 'none' }}
      >
        <QrrCircles camera={camera()} qrrs={qrrs()} />
        <g transform={`translate(${camera().x} ${camera().y})`}>
          <AlertLayer alerts={listOf(map().roadAlerts)} scale={camera().z} />
        </g>
        <PlayerDots camera={camera()} players={others()} duties={duties()} interactive={interactive()} />
        <Show when={map().selfMarker && selfId() ? own() : null}>
          {(at) => (
            <OwnMarker
              camera={camera()}
              at={at()}
              color={ownPlayer()?.color ?? null}
              arrow={map().selfMarker === 'arrow'}
              heading={num(map().selfHeading) ?? null}
            />
          )}
        </Show>
        <LostSignals camera={camera()} lost={lost()} />
        <CallMarkers
          camera={camera()}
          calls={calls()}
          respondingTo={respondingTo()}
          onHover={interactive() ? (call) => setHovered(call?.callNumber ?? null) : undefined}
          onRespond={(call) => {
            if (interactive() && call.callNumber !== null)
              void sendMapCommand({ type: 'respond', callNumber: call.callNumber });
          }}
        />
      </svg>
      <Show when={interactive() ? hoveredCall() : null}>
        {(call) => (
          <MiniMapCallCard
            callNumber={call().callNumber!}
            info={cardInfo(call().callNumber!)}
            x={call().x * camera().z + camera().x}
            y={call().y * camera().z + camera().y}
            height={size().height}
            responding={call().callNumber === respondingTo()}
          />
        )}
      </Show>
      <Show when={map().compass === true}>
        {compass.map(([key, place]) => (
          <span
            data-compass={key}
            style={{
              position: 'absolute',
              ...place,
              color: '#fff',
              'font-size': '11px',
              'font-weight': 700,
              'text-shadow': '0 1px 2px #000',
            }}
          >
            {t(key)}
          </span>
        ))}
      </Show>
      <Show when={players().length === 0 && listOf(map().alarms).length === 0}>
        <div
          data-map-waiting
          style={{
            position: 'absolute',
            // Inside the compass letters at the edges, wrapping there instead of running over them.
            inset: '16px 20px',
            'text-align': 'center',
            display: 'flex',
            'align-items': 'center',
            'justify-content': 'center',
            color: 'rgba(255, 255, 255, 0.7)',
            'font-size': '12px',
          }}
        >
          {t('map.waiting')}
        </div>
      </Show>
      <Show when={interactive() && manual()}>
        <button
          type="button"
          data-map-reset
          onClick={() => setManual(null)}
          onPointerDown={(event) => event.stopPropagation()}
          style={{ position: 'absolute', right: '6px', bottom: '6px', 'font-size': '11px' }}
          class="rounded bg-black/60 px-2 py-0.5 text-white"
        >
          {t('map.mini.fit')}
        </button>
      </Show>
      <Show when={merged() && !gpsOpen()}>
        {/* In the square at the top-right corner that the HUD takes clicks in while the GPS is merged. */}
        <button
          type="button"
          data-gps-search
          aria-label={t('gps.whereTo')}
          title={t('gps.whereTo')}
          onClick={openSearch}
          onPointerDown={(event) => event.stopPropagation()}
          style={{
            position: 'absolute',
            right: '0',
            top: '0',
            width: `${mapCornerSide}px`,
            height: `${mapCornerSide}px`,
            display: 'flex',
            'align-items': 'center',
            'justify-content': 'center',
            'pointer-events': 'auto',
          }}
          class="rounded bg-black/60 text-white"
        >
          <svg
            width="20"
            height="20"
            viewBox="0 0 24 24"
            fill="none"
            stroke="currentColor"
            stroke-width="2.5"
          >
            <circle cx="10.5" cy="10.5" r="6.5" />
            <path d="m15.5 15.5 5 5" stroke-linecap="round" />
          </svg>
        </button>
      </Show>
      <Show when={gpsOpen()}>
        <div
          data-embedded-gps
          style={{ position: 'absolute', inset: '0', 'pointer-events': 'auto' }}
          onPointerDown={(event) => event.stopPropagation()}
          onWheel={(event) => event.stopPropagation()}
          onDblClick={(event) => event.stopPropagation()}
        >
          <Dynamic
            component={gpsOverlayView}
            embedded={{
              payload: () => gps() ?? {},
              overview: camera,
              size,
              searchOpen,
              closeSearch,
              onSettled: (driving: boolean) => setRestsOnOverview(!driving),
              players: () => others().map(({ id, x, y, color }) => ({ id, x, y, color })),
              calls,
              qrrs,
            }}
          />
        </div>
      </Show>
    </div>
  );
}
