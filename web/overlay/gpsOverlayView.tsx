// The GPS view of the HUD's "gps" slot, fed by "overlay:gps": the tilted, heading-up map around the member with
// the route, the guidance, banners and status, the destination search and pick mode. Inside the mini map, when
// the GPS is merged into it, it gets its payload from the mini map and blends from the mini map's camera into
// its own driving camera.
import {
  createEffect,
  createMemo,
  createSignal,
  Match,
  on,
  onCleanup,
  onMount,
  Show,
  Switch,
  type Accessor,
} from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import { readCachedRoadNetwork, syncCachedRoadNetwork } from '../map/cachedRoadNetwork';
import type { MapCall } from '../map/live/mapLists';
import type { MapView } from '../map/MapBaseLayer';
import type { Maneuver } from '../map/maneuver';
import type { Point } from '../map/roadGeometry';
import { buildRoadGraph } from '../map/roadGraph';
import { wheelZoomed } from '../map/wheelRule';
import { isFrame, num, text } from '../voice/realtime/fields';
import { GpsBanner, GpsStatusLine } from './GpsBanners';
import {
  blendCamera,
  gpsCamera,
  PICK_START_ZOOM,
  PICK_ZOOM,
  scaleFactor,
  unproject,
  type GpsCamera,
} from './gpsCamera';
import { createEmbeddedBlend } from './gpsEmbeddedBlend';
import { GpsGuidancePanel, NextManeuverLine } from './GpsGuidancePanel';
import {
  createRouteMeasure,
  drawsConnector,
  nextAndThen,
  routeLimitAt,
  searchPlaces,
  type PayloadRoute,
  type Place,
  type ShownManeuver,
  type ShownNext,
} from './gpsGuidance';
import { GpsMapLayer, type GpsMarker } from './GpsMapLayer';
import { createPoseFeed, type OwnFix } from './gpsPoseFeed';
import { useSlotShown } from './slotShown';
import { createRoadLookups } from './gpsRoadLookups';
import { GpsPickBar, GpsPlaceList } from './GpsSearchPanel';
import { MAP_CENTRE, navigateCommand } from './miniMapCamera';
import { announceReady, overlayEvents, sendGpsCommand, type OverlayGps } from './overlayEventBus';
import { listOf, pointOf } from './payloadFields';
import { useBoxSize } from './boxSize';
import { borrowKeyboardFocus } from './keyboardFocus';
import { useNow } from './useNow';
import { onOverlayPayload } from './useOverlayEvent';

export interface EmbeddedGps {
  payload: Accessor<OverlayGps>;
  /** The mini map's camera and size, which the view starts from and settles back to. */
  overview: Accessor<MapView>;
  size: Accessor<{ width: number; height: number }>;
  searchOpen: Accessor<boolean>;
  closeSearch: () => void;
  /** Called when the blend comes to rest, with whether it rests on the driving view. */
  onSettled: (driving: boolean) => void;
  players: Accessor<readonly GpsMarker[]>;
  calls: Accessor<readonly MapCall[]>;
  qrrs: Accessor<readonly { x: number; y: number; radius: number }[]>;
}

type Panel = 'closed' | 'list' | 'pick';

function routeOf(value: unknown): PayloadRoute | null {
  if (!isFrame(value)) return null;
  const id = num(value.id);
  return id === undefined
    ? null
    : { id, points: listOf<Point>(value.points), limits: listOf<number>(value.limits) };
}

function fixOf(me: unknown, along: unknown): OwnFix | null {
  const at = pointOf(me);
  if (!at || !isFrame(me)) return null;
  return {
    ...at,
    heading: num(me.heading) ?? 0,
    along: num(along) ?? null,
    speedKmh: num(me.speedKmh) ?? 0,
    trail: Array.isArray(me.trail) ? (me.trail as Point[]) : undefined,
  };
}

const placesOf = (value: unknown): Place[] =>
  listOf<unknown>(value).flatMap((entry) => {
    const at = pointOf(entry);
    const name = isFrame(entry) ? text(entry.name) : undefined;
    return at && name ? [{ name, ...at }] : [];
  });

/** The mini map's camera as a flat, north-up GPS camera. */
function overviewCamera(view: MapView, width: number, height: number, focal: number): GpsCamera {
  return {
    cx: (width / 2 - view.x) / view.z,
    cy: (height / 2 - view.y) / view.z,
    zoom: view.z,
    rotation: 0,
    tilt: 0,
    anchorX: width / 2,
    anchorY: height / 2,
    focal,
  };
}

export function gpsOverlayView(props: { embedded?: EmbeddedGps } = {}) {
  const { t } = useI18n();
  const embedded = props.embedded;
  const [heard, setHeard] = createSignal<OverlayGps>({});
  if (!embedded) {
    let received = false;
    void onOverlayPayload<OverlayGps>(overlayEvents.gps, (payload) => {
      received = true;
      setHeard(isFrame(payload) ? payload : {});
    });
    onCleanup(announceReady('gps', () => received));
  }
  const payload = embedded ? embedded.payload : heard;

  let box!: HTMLDivElement;
  const size = embedded ? embedded.size : useBoxSize(() => box, { width: 440, height: 220 });
  const s = () => scaleFactor(size().width);
  const font = () => (embedded ? Math.max(11, 13 * s()) : 13 * s());

  const mode = () => text(payload().mode) ?? 'full';
  const status = () => text(payload().status) ?? 'idle';
  const view = () => {
    const shown = payload().view;
    const given = isFrame(shown) ? shown : {};
    return {
      tilt: given.tilt !== false,
      headingUp: given.headingUp !== false,
      zoom: num(given.zoom) ?? 7,
    };
  };

  const network = createMemo(() => {
    syncCachedRoadNetwork(num(payload().roadVersion));
    return readCachedRoadNetwork();
  });
  const graph = createMemo(() => (network().edges.length > 0 ? buildRoadGraph(network()) : null));
  const measure = createRouteMeasure();
  const route = createMemo(() => measure(routeOf(payload().route)));
  const maneuvers = createMemo(() => listOf<Maneuver>(payload().maneuvers));
  const destination = () => pointOf(payload().dest);
  const destinationKey = () => (destination() ? `${destination()!.x},${destination()!.y}` : '');
  const fix = createMemo(() => fixOf(payload().me, payload().along));
  // Other players come only from the mini map: the GPS payload carries none.
  const players = (): readonly GpsMarker[] => (embedded ? embedded.players() : []);
  const feed = createPoseFeed({
    fix,
    route,
    maneuvers,
    followRoute: () => payload().followRoute === true,
    network,
    hasDestination: () => destination() !== null,
    players,
    shown: useSlotShown(),
    pxPerUnit: () => camera().zoom,
    radiusPx: () => Math.hypot(size().width, size().height) / 2,
  });
  const pose = () => feed.pose() ?? fix();
  const along = () => pose()?.along ?? num(payload().along) ?? null;
  const roads = createRoadLookups(graph, pose);
  const now = useNow(1000);

  const [headingOverride, setHeadingOverride] = createSignal<boolean | null>(null);
  const headingUp = () => headingOverride() ?? view().headingUp;
  const [panel, setPanel] = createSignal<Panel>('closed');
  const [query, setQuery] = createSignal('');
  const [pickPoint, setPickPoint] = createSignal(MAP_CENTRE);
  const [pickZoom, setPickZoom] = createSignal(PICK_START_ZOOM);

  const closePanel = () => {
    setPanel('closed');
    setQuery('');
    embedded?.closeSearch();
  };
  if (embedded) createEffect(() => embedded.searchOpen() && panel() === 'closed' && setPanel('list'));
  createEffect(on(destinationKey, () => panel() !== 'closed' && closePanel(), { defer: true }));
  const onKey = (event: KeyboardEvent) => {
    if (event.key === 'Escape' && panel() !== 'closed') closePanel();
  };
  window.addEventListener('keydown', onKey);
  onCleanup(() => window.removeEventListener('keydown', onKey));
  // The search takes keys: the HUD holds the keyboard while the panel is open.
  borrowKeyboardFocus(() => panel() !== 'closed');

  const driving = () =>
    gpsCamera({
      ...size(),
      zoom: panel() === 'pick' ? pickZoom() : view().zoom,
      tilt: view().tilt,
      headingUp: headingUp(),
      pick: panel() === 'pick',
      centre: panel() === 'pick' ? pickPoint() : (pose() ?? MAP_CENTRE),
      heading: pose()?.heading ?? 0,
    });
  const blend = embedded ? createEmbeddedBlend(() => destination() !== null, embedded.onSettled) : () => 1;
  const camera = () => {
    const own = driving();
    if (!embedded || blend() >= 1 || panel() === 'pick') return own;
    const { width, height } = size();
    return blendCamera(overviewCamera(embedded.overview(), width, height, own.focal), own, blend());
  };

  // Computed from the shown position, else as the payload last gave them.
  const guidance = createMemo((): { next: ShownNext; then: ShownManeuver | null } | null => {
    const at = along();
    const found = at === null ? null : nextAndThen(maneuvers(), at);
    if (found) return found;
    const next = payload().next;
    const then = payload().then;
    return isFrame(next) && typeof next.type === 'string'
      ? {
          next: next as unknown as ShownNext,
          then: isFrame(then) ? (then as unknown as ShownManeuver) : null,
        }
      : null;
  });
  const destinationLabel = () =>
    isFrame(payload().dest) ? (text((payload().dest as Record<string, unknown>).label) ?? '') : '';
  const remaining = () => {
    const left = payload().remaining;
    if (!isFrame(left)) return null;
    return { distanceM: num(left.distanceM) ?? 0, timeS: num(left.timeS) ?? 0 };
  };
  const limit = () => {
    const r = route();
    const at = along();
    return (r && at !== null ? routeLimitAt(r, at) : null) ?? roads.roadLimit();
  };

  const startPick = () => {
    setPickPoint(pose() ?? MAP_CENTRE);
    setPickZoom(PICK_START_ZOOM);
    setPanel('pick');
  };
  const choose = (place: Place) =>
    void sendGpsCommand({ type: 'navigate', x: place.x, y: place.y, label: place.name });
  const goHere = () => {
    const command = navigateCommand(pickPoint(), t('gps.pickedPoint'));
    if (command) void sendGpsCommand(command);
  };

  // Pick mode: the wheel zooms, a drag pans and a click moves the point.
  let press: { x: number; y: number; from: { x: number; y: number }; moved: boolean } | null = null;
  const local = (event: MouseEvent) => {
    const rect = box.getBoundingClientRect();
    return { x: event.clientX - rect.left, y: event.clientY - rect.top };
  };
  const onWheel = (event: WheelEvent) => {
    if (panel() !== 'pick') return;
    event.preventDefault();
    setPickZoom(wheelZoomed(pickZoom(), event.deltaY, event.deltaMode, size().height, PICK_ZOOM));
  };
  const onPointerDown = (event: PointerEvent) => {
    if (panel() === 'pick' && event.button === 0)
      press = { x: event.clientX, y: event.clientY, from: pickPoint(), moved: false };
  };
  const onPointerMove = (event: PointerEvent) => {
    if (!press) return;
    const dx = event.clientX - press.x;
    const dy = event.clientY - press.y;
    if (Math.hypot(dx, dy) >= 4) press.moved = true;
    if (press.moved) {
      const z = camera().zoom;
      setPickPoint({ x: press.from.x - dx / z, y: press.from.y - dy / z });
    }
  };
  const onPointerUp = (event: PointerEvent) => {
    if (press && !press.moved) {
      const at = local(event);
      setPickPoint(unproject(camera(), at.x, at.y));
    }
    press = null;
  };

  const cancelButton = () => (
    <Show when={destination() && panel() === 'closed'}>
      <button
        type="button"
        data-cancel-route
        onClick={() => void sendGpsCommand({ type: 'cancel' })}
        style={{
          position: 'absolute',
          right: '6px',
          top: `${40 * s()}px`,
          'font-size': `${font() * 0.85}px`,
        }}
        class="rounded bg-black/70 px-2 text-white"
      >
        {t('gps.cancelRoute')}
      </button>
    </Show>
  );

  return (
    <div
      ref={box}
      data-gps-view
      data-mode={mode()}
      data-panel={panel()}
      style={{
        position: 'absolute',
        inset: '0',
        overflow: 'hidden',
        'border-radius': embedded ? undefined : '18px',
        background: mode() === 'directions' ? 'transparent' : '#0b1220',
        color: '#fff',
        'font-size': `${font()}px`,
        'user-select': 'none',
      }}
      onWheel={onWheel}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
    >
      <Switch>
        <Match when={mode() === 'directions'}>
          <div
            data-directions
            style={{
              position: 'absolute',
              inset: '0',
              background: 'rgba(9, 19, 34, 0.88)',
              'border-radius': '10px',
              padding: '4px 8px',
              display: 'flex',
              'align-items': 'center',
            }}
          >
            <Show
              when={guidance()?.next}
              fallback={
                <GpsStatusLine status={status()} destinationLabel={destinationLabel()} font={font()} />
              }
            >
              {(next) => <NextManeuverLine next={next()} along={along()} s={s()} font={font()} />}
            </Show>
          </div>
        </Match>
        <Match when={mode() !== 'directions'}>
          <GpsMapLayer
            camera={camera()}
            width={size().width}
            height={size().height}
            s={s()}
            route={route()}
            along={along()}
            destination={destination()}
            connector={drawsConnector(num(payload().destOffRoadM))}
            alerts={listOf(payload().alerts)}
            players={feed.gliders().map((glider) => ({
              ...glider,
              color: players().find((p) => p.id === glider.id)?.color ?? '#9ca3af',
            }))}
            calls={embedded ? embedded.calls() : []}
            qrrs={embedded ? embedded.qrrs() : []}
            own={panel() === 'pick' ? null : pose()}
          />
          <Show when={panel() === 'pick'}>
            <svg
              width={size().width}
              height={size().height}
              style={{ position: 'absolute', inset: '0', 'pointer-events': 'none' }}
            >
              <circle
                data-pick-point
                cx={size().width / 2}
                cy={size().height / 2}
                r={7 * s()}
                fill="#ef4444"
                stroke="#fff"
                stroke-width="2"
              />
            </svg>
            <GpsPickBar font={font()} onGo={goHere} onCancel={() => setPanel('list')} />
          </Show>
          <Show when={panel() === 'closed' && (!embedded || blend() >= 1)}>
            <Show when={mode() === 'full' && destination()}>
              <GpsGuidancePanel
                next={guidance()?.next ?? null}
                then={guidance()?.then ?? null}
                along={along()}
                roadName={roads.roadName()}
                remaining={remaining()}
                speedKmh={fix()?.speedKmh ?? 0}
                limitKmh={limit()}
                headingUp={headingUp()}
                onToggleHeading={() => setHeadingOverride(!headingUp())}
                s={s()}
                font={font()}
                now={now()}
              />
            </Show>
            <GpsBanner
              offer={payload().offer}
              notice={payload().notice}
              ahead={payload().ahead}
              font={font()}
              onAccept={() => void sendGpsCommand({ type: 'accept-offer' })}
            />
            <GpsStatusLine status={status()} destinationLabel={destinationLabel()} font={font()} />
            {cancelButton()}
            <Show when={!embedded && !destination()}>
              <button
                type="button"
                data-where-to
                onClick={() => setPanel('list')}
                style={{ position: 'absolute', left: '6px', bottom: '6px' }}
                class="rounded bg-black/70 px-2 text-white"
              >
                {t('gps.whereTo')}
              </button>
            </Show>
          </Show>
          <Show when={panel() === 'list'}>
            <GpsPlaceList
              places={searchPlaces(
                placesOf(payload().places),
                query(),
                pose() ? [pose()!.x, pose()!.y] : null,
              )}
              anyPlace={placesOf(payload().places).length > 0}
              query={query()}
              font={font()}
              onQuery={setQuery}
              onChoose={choose}
              onPick={startPick}
              onClose={closePanel}
            />
          </Show>
        </Match>
      </Switch>
    </div>
  );
}
