// The live map: the game map under players in their team colours (grouped where they crowd), QRR circles,
// civilians, the GPS route, road alerts, responder lines, lost signals and calls, with cards for a player, a group
// or a call; members who manage road alerts place them from its panel by clicking on the map.
// Everything it shows comes from `useMapData`; the camera follows the mouse, the wheel, touch and the toolbar.
import { createEffect, createMemo, createSignal, For, onCleanup, onMount, Show } from 'solid-js';
import { callClockS, hideCall } from '../../dispatch/cadCallHelpers';
import { callMaxAgeS } from '../callExpiry';
import { CallGlyphIcon } from '../../dispatch/CallGlyphIcon';
import { pushToast } from '../../foundation/feedback/toasts';
import { useI18n } from '../../i18n/I18nProvider';
import { isFrame, num, text } from '../../voice/realtime/fields';
import { civilianPosition } from '../../voice/realtime/feedPositions';
import { currentTeam } from '../currentPlayer';
import { MAP_SIZE, MapBaseLayer } from '../MapBaseLayer';
import { AlertLayer } from '../AlertLayer';
import { useMapAreas } from '../mapAreasStore';
import { mapImageMissing } from '../mapImageCache';
import { openTilesSite, tiledMap } from '../mapTileCache';
import { RoadAlertPanel } from '../RoadAlertPanel';
import { createRoadAlertTools } from '../roadAlertTools';
import { readRoadAlerts } from '../roadAlerts';
import type { Point } from '../roadGeometry';
import { buildRoadGraph } from '../roadGraph';
import { useRoadNetwork } from '../roadNetworkStore';
import { createCardHeight } from './cardHeight';
import { callCardTop, cardLeft, cardTop, clearOf, CALL_CARD_WIDTH, type CardBox } from './cardPlacement';
import { groupingDistance } from './groupingDistance';
import { createMapCameraControl } from './mapCameraControl';
import { CallCard, GroupCard, PLAYER_CARD_WIDTH, PlayerCard } from './mapCards';
import { useMapData } from './mapData';
import { groupPlayers, type PlayerMarker } from './mapGrouping';
import {
  byGameId,
  mapCallsOf,
  mapPlayersOf,
  respondingCallOfDuty,
  lostSecondsLeft,
  shownLostSignals,
  type MapCall,
  type MapPlayer,
} from './mapLists';
import { AMBER, markerAt, markerLook, type DrawnMarker } from './markerSprites';
import { MapToolbar } from './MapToolbar';
import { LostSignalCanvas } from './LostSignalCanvas';
import { PlayerMarkerCanvas } from './PlayerMarkerCanvas';
import { createResponderLines } from './responderLines';

const REFRESH_WHILE_EMPTY_MS = 3000;
const CLOCK_MS = 1000;
const DOUBLE_CLICK_MS = 500;
const DOUBLE_CLICK_PX = 6;
const CLICK_PX = 5;
const SEARCH_ZOOM = 1.6;

export interface MapViewProps {
  /** Inside another view (the pop-out): no player count, zoom buttons or close button. */
  embedded?: boolean;
  onClose?: () => void;
}

interface Pointer {
  x: number;
  y: number;
}

const polyline = (points: readonly Point[], z: number) =>
  points.map(([x, y]) => `${x * z},${y * z}`).join(' ');

export function MapView(props: MapViewProps) {
  const data = useMapData();
  const roads = useRoadNetwork();
  const areas = useMapAreas();
  const { t } = useI18n();
  const camera = createMapCameraControl();
  const [now, setNow] = createSignal(Date.now());
  const [selected, setSelected] = createSignal<string | null>(null);
  const [hovered, setHovered] = createSignal<string | null>(null);
  const [openGroup, setOpenGroup] = createSignal<string | null>(null);
  const [pinnedCall, setPinnedCall] = createSignal<string | null>(null);
  const [hoveredCall, setHoveredCall] = createSignal<string | null>(null);
  const [showCivilians, setShowCivilians] = createSignal(false);
  const [overMarker, setOverMarker] = createSignal(false);
  let root: HTMLDivElement | undefined;

  const players = createMemo(() => mapPlayersOf(data.players(), data.profileNames()));
  const playerById = createMemo(() => new Map(players().map((player) => [player.id, player])));
  const calls = createMemo(() =>
    mapCallsOf(data.alarms(), {
      teamOnly: data.teamCallsOnly(),
      team: currentTeam(),
      nowS: callClockS(),
      maxAgeS: callMaxAgeS(),
    }),
  );
  const lost = createMemo(() => shownLostSignals(data.lostSignals(), now()));
  const dutyByGameId = createMemo(() => byGameId(Object.values(data.dutyStatuses()).filter(isFrame)));
  const bodycamByGameId = createMemo(() =>
    data.canViewBodycams() ? byGameId(data.bodycamSharers()) : new Map<string, never>(),
  );
  const zoom = createMemo(() => camera.camera().z);

  // Road alerts, and their placement for members who manage a team's alerts.
  const roadAlerts = createMemo(() => readRoadAlerts(data.roadAlerts()));
  const alertActions = data.roadAlertActions;
  const alertTools =
    alertActions &&
    createRoadAlertTools({
      graph: () => buildRoadGraph(roads.network()),
      alerts: roadAlerts,
      publish: alertActions.add,
    });
  const [alertPanelOpen, setAlertPanelOpen] = createSignal(false);
  const managesAlerts = () =>
    !!alertActions && (alertActions.canManage('dt') || alertActions.canManage('police'));
  const drawing = () => alertPanelOpen() && managesAlerts() && !!alertTools?.drawing();
  const shownAlerts = createMemo(() => {
    const preview = alertPanelOpen() ? alertTools?.preview() : null;
    return preview ? [...data.roadAlerts(), preview] : data.roadAlerts();
  });

  // Grouping remembers the last groups, for its hysteresis.
  let lastGroups = new Map<string, string>();
  const markers = createMemo(() => {
    const { markers: next, groupOf } = groupPlayers(players(), zoom(), groupingDistance(), lastGroups);
    lastGroups = groupOf;
    return next;
  });
  const markerByKey = createMemo(() => new Map(markers().map((marker) => [marker.key, marker])));
  // A marker takes its first member's team colours, with the amber ring and glow when any member is on duty.
  const drawnMarkers = createMemo(() =>
    markers().flatMap((marker): DrawnMarker[] => {
      const members = marker.ids.map((id) => playerById().get(id)).filter((player) => player !== undefined);
      if (members.length === 0) return [];
      const onDuty = members.some((player) => dutyByGameId().has(player.id));
      const look = markerLook(marker.ids.length, members[0].color, members[0].glow, onDuty);
      return [{ key: marker.key, x: marker.x, y: marker.y, look }];
    }),
  );

  // A player chosen while inside a group stays chosen (the search zooms in on it); one that was a marker of its
  // own and joins a group is let go, and a group card closes with its group.
  let singlesBefore = new Set<string>();
  createEffect(() => {
    const byKey = markerByKey();
    const lostOwnMarker = (id: string | null) =>
      id !== null && singlesBefore.has(id) && !byKey.has('p:' + id);
    if (lostOwnMarker(selected())) setSelected(null);
    if (lostOwnMarker(hovered())) setHovered(null);
    if (openGroup() && !byKey.has(openGroup()!)) setOpenGroup(null);
    singlesBefore = new Set(markers().flatMap((marker) => (marker.key.startsWith('p:') ? marker.ids : [])));
  });

  const callByKey = createMemo(() => new Map(calls().map((call) => [call.key, call])));
  const callByNumber = createMemo(
    () =>
      new Map(
        calls().flatMap((call) => (call.callNumber === null ? [] : [[call.callNumber, call] as const])),
      ),
  );
  const respondersOf = (callNumber: number | null) =>
    callNumber === null
      ? []
      : players().filter((player) => respondingCallOfDuty(dutyByGameId().get(player.id)) === callNumber);

  const lineFor = createResponderLines();
  const responderLines = createMemo(() => {
    const network = roads.network();
    const pinned = callByKey().get(pinnedCall() ?? '');
    const lines: { key: string; points: readonly Point[]; color: string }[] = [];
    for (const player of players()) {
      const callNumber = respondingCallOfDuty(dutyByGameId().get(player.id));
      const call = callNumber === null ? undefined : callByNumber().get(callNumber);
      if (!call || callNumber === null || (call !== pinned && player.id !== selected())) continue;
      lines.push({ key: player.id, points: lineFor(network, player, call, callNumber), color: player.color });
    }
    return lines;
  });

  const screenOf = (x: number, y: number) => {
    const { x: ox, y: oy, z } = camera.camera();
    return { x: x * z + ox, y: y * z + oy };
  };

  // --- mount: feed, camera, clocks ------------------------------------------------------------------------------

  onMount(() => {
    data.subscribe();
    roads.openRoadNetwork();
    const measure = () => root && camera.resize(root.clientWidth, root.clientHeight);
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    if (root) observer?.observe(root);
    window.addEventListener('resize', measure);
    const clock = setInterval(() => setNow(Date.now()), CLOCK_MS);
    const refresher = setInterval(() => {
      if (players().length > 0 || calls().length > 0) clearInterval(refresher);
      else data.refresh();
    }, REFRESH_WHILE_EMPTY_MS);
    onCleanup(() => {
      observer?.disconnect();
      window.removeEventListener('resize', measure);
      clearInterval(clock);
      clearInterval(refresher);
      data.unsubscribe();
    });
  });

  // --- gestures -------------------------------------------------------------------------------------------------

  const pointers = new Map<number, Pointer>();
  let pendingPan = { x: 0, y: 0 };
  let panFrame = 0;
  let lastDown = { at: 0, x: 0, y: 0 };
  onCleanup(() => cancelAnimationFrame(panFrame));

  // The view may sit inside a scaled element (the interface scale): pointer movement is divided by that scale.
  const cssScale = () => {
    if (!root || root.offsetWidth === 0) return 1;
    return root.getBoundingClientRect().width / root.offsetWidth || 1;
  };
  const local = (event: { clientX: number; clientY: number }): Pointer => {
    const rect = root?.getBoundingClientRect();
    const scale = cssScale();
    return { x: (event.clientX - (rect?.left ?? 0)) / scale, y: (event.clientY - (rect?.top ?? 0)) / scale };
  };
  const pinchOf = () => {
    const [a, b] = [...pointers.values()];
    return { mid: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 }, distance: Math.hypot(a.x - b.x, a.y - b.y) };
  };

  const onPointerDown = (event: PointerEvent) => {
    if (event.button !== 0 && event.pointerType === 'mouse') return;
    const at = local(event);
    pointers.set(event.pointerId, at);
    lastDown = { at: performance.now(), ...at };
  };

  // A pointer that hovers without a press shows the card of the single player under it.
  const hover = (at: Pointer) => {
    const hit = markerAt(drawnMarkers(), camera.camera(), at.x, at.y);
    setOverMarker(hit !== null);
    const id = hit?.key.startsWith('p:') ? hit.key.slice(2) : null;
    if (id !== hovered()) setHovered(id);
  };

  const onPointerMove = (event: PointerEvent) => {
    const before = pointers.get(event.pointerId);
    const at = local(event);
    if (!before) {
      if (event.target === event.currentTarget) hover(at);
      return;
    }
    if (pointers.size >= 2) {
      const pinch = pinchOf();
      pointers.set(event.pointerId, at);
      const next = pinchOf();
      camera.pan(next.mid.x - pinch.mid.x, next.mid.y - pinch.mid.y);
      if (pinch.distance > 0) camera.zoomAt(next.distance / pinch.distance, next.mid.x, next.mid.y);
      return;
    }
    pointers.set(event.pointerId, at);
    // The pointer is captured only once it drags, so that a press on a marker still ends as a click on it.
    if (Math.hypot(at.x - lastDown.x, at.y - lastDown.y) > CLICK_PX) {
      const element = event.currentTarget as Element;
      if (!element.hasPointerCapture?.(event.pointerId)) element.setPointerCapture?.(event.pointerId);
    }
    pendingPan = { x: pendingPan.x + at.x - before.x, y: pendingPan.y + at.y - before.y };
    if (!panFrame) {
      panFrame = requestAnimationFrame(() => {
        panFrame = 0;
        const { x, y } = pendingPan;
        pendingPan = { x: 0, y: 0 };
        if (x !== 0 || y !== 0) camera.pan(x, y);
      });
    }
  };

  const onPointerUp = (event: PointerEvent) => {
    const at = pointers.get(event.pointerId);
    pointers.delete(event.pointerId);
    // A press released where it went down, on the map itself, is a click: while a road alert is drawn it adds
    // the alert's next point; otherwise on a marker it chooses the marker, elsewhere it closes the cards.
    if (!at || pointers.size > 0 || event.target !== event.currentTarget) return;
    if (Math.hypot(at.x - lastDown.x, at.y - lastDown.y) > CLICK_PX) return;
    if (drawing()) {
      const { x, y, z } = camera.camera();
      const refusal = alertTools!.addPoint([(at.x - x) / z, (at.y - y) / z]);
      if (refusal) pushToast({ kind: 'error', key: refusal });
      return;
    }
    const hit = markerAt(drawnMarkers(), camera.camera(), at.x, at.y);
    const marker = hit && markerByKey().get(hit.key);
    if (marker) {
      chooseMarker(marker);
    } else {
      setSelected(null);
      setOpenGroup(null);
      setPinnedCall(null);
    }
  };

  const onWheel = (event: WheelEvent) => {
    event.preventDefault();
    const at = local(event);
    camera.wheel(event.deltaY, event.deltaMode, at.x, at.y);
  };

  const onDoubleClick = (event: MouseEvent) => {
    const navigation = data.navigation;
    if (!navigation || drawing()) return;
    const at = local(event);
    const recent = performance.now() - lastDown.at <= DOUBLE_CLICK_MS;
    if (!recent || Math.hypot(at.x - lastDown.x, at.y - lastDown.y) > DOUBLE_CLICK_PX) return;
    const { x, y, z } = camera.camera();
    const mx = (at.x - x) / z;
    const my = (at.y - y) / z;
    if (mx < 0 || my < 0 || mx > MAP_SIZE || my > MAP_SIZE) return;
    const round = (value: number) => Math.round(value * 10) / 10;
    navigation.start({ x: round(mx), y: round(my), label: t('gps.pickedPoint') });
    pushToast({ kind: 'info', key: 'map.navigatingToPoint' });
  };

  // A single player's marker selects the player, a group's opens its card; a second choice closes either.
  const chooseMarker = (marker: PlayerMarker) => {
    if (marker.ids.length === 1) {
      setOpenGroup(null);
      setSelected((was) => (was === marker.ids[0] ? null : marker.ids[0]));
    } else {
      setSelected(null);
      setOpenGroup((was) => (was === marker.key ? null : marker.key));
    }
  };

  const choosePlayer = (player: MapPlayer) => {
    camera.centreAt(player.x, player.y, SEARCH_ZOOM);
    setOpenGroup(null);
    setSelected(player.id);
  };

  // --- cards ------------------------------------------------------------------------------------------------------

  const cardPlayer = () => playerById().get(selected() ?? hovered() ?? '');
  const cardGroup = () => markerByKey().get(openGroup() ?? '');
  const cardCall = () => callByKey().get(pinnedCall() ?? hoveredCall() ?? '');

  const viewWidth = () => camera.size().width;
  const viewHeight = () => camera.size().height;

  // A player's or a group's card goes beside its marker; the call card keeps clear of them.
  const playerCardHeight = createCardHeight();
  const groupCardHeight = createCardHeight();
  const callCardHeight = createCardHeight();
  const besideMarker = (x: number, y: number, width: number, height: number, top = cardTop): CardBox => {
    const at = screenOf(x, y);
    return { left: cardLeft(at.x, width, viewWidth()), top: top(at.y, viewHeight()), width, height };
  };
  const playerCardBox = () => {
    const player = cardPlayer();
    return player && besideMarker(player.x, player.y, PLAYER_CARD_WIDTH, playerCardHeight.height());
  };
  const groupCardBox = () => {
    const group = cardGroup();
    return group && besideMarker(group.x, group.y, PLAYER_CARD_WIDTH, groupCardHeight.height());
  };
  const callCardPlace = (call: MapCall) => {
    const pinned = pinnedCall() === call.key;
    const own = besideMarker(call.x, call.y, CALL_CARD_WIDTH, callCardHeight.height(), (y, height) =>
      callCardTop(y, height, pinned),
    );
    const others = [playerCardBox(), groupCardBox()].filter((box) => box !== undefined);
    return clearOf(own, others, { width: viewWidth(), height: viewHeight() });
  };

  return (
    <div
      ref={root}
      data-view="live-map"
      class="dark-surface relative h-full w-full touch-none select-none overflow-hidden bg-neutral-950"
      classList={{ 'cursor-pointer': overMarker() }}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={(event) => pointers.delete(event.pointerId)}
      onPointerLeave={() => {
        setOverMarker(false);
        setHovered(null);
      }}
      onWheel={onWheel}
      onDblClick={onDoubleClick}
    >
      <MapBaseLayer view={camera.camera()} width={viewWidth()} height={viewHeight()} />
      <LostSignalCanvas
        lost={lost()}
        label={(signal) =>
          t('map.lostSignalCountdown', { name: signal.name, seconds: lostSecondsLeft(signal, now()) })
        }
        camera={camera.camera()}
        width={viewWidth()}
        height={viewHeight()}
      />
      <div
        data-map-marks
        class="pointer-events-none absolute left-0 top-0"
        style={{ transform: `translate(${camera.camera().x}px, ${camera.camera().y}px)` }}
      >
        <svg class="absolute left-0 top-0 overflow-visible" width="1" height="1" data-map-qrrs>
          <For each={data.qrrs().filter(isFrame)}>
            {(qrr) => (
              <Show when={num(qrr.x) !== undefined && num(qrr.y) !== undefined}>
                <circle
                  cx={num(qrr.x)! * zoom()}
                  cy={num(qrr.y)! * zoom()}
                  r={Math.max(4, (num(qrr.radius) ?? 0) * zoom())}
                  fill="rgba(245,158,11,0.15)"
                  stroke={AMBER}
                  stroke-width="2"
                >
                  <title>{t('qrr.by', { name: text(qrr.name) ?? '' })}</title>
                </circle>
              </Show>
            )}
          </For>
        </svg>
        <Show when={showCivilians() && data.canViewCivilians()}>
          <For each={data.civilians().filter(isFrame)}>
            {(civilian) => {
              const position = civilianPosition(civilian);
              const x = position?.x;
              const y = position?.y;
              const id = text(civilian.id) ?? '';
              const names = data.profileNames();
              const profileName =
                isFrame(names) && id && Object.hasOwn(names, id) ? text(names[id]) : undefined;
              const name = profileName ?? text(civilian.name) ?? (id || t('map.civilian'));
              return (
                <Show when={x !== undefined && y !== undefined}>
                  <div
                    data-civilian
                    title={[name, text(civilian.team)].filter(Boolean).join(' · ')}
                    class="absolute h-2.5 w-2.5 rounded-full border border-black/60 bg-neutral-300"
                    style={{ transform: `translate(${x! * zoom() - 5}px, ${y! * zoom() - 5}px)` }}
                  />
                </Show>
              );
            }}
          </For>
        </Show>
        <svg class="absolute left-0 top-0 overflow-visible" width="1" height="1" data-map-lines>
          <Show when={data.navigation?.route()}>
            {(route) => (
              <polyline
                data-gps-route
                points={polyline(route().points, zoom())}
                fill="none"
                stroke="#60a5fa"
                stroke-width="5"
                stroke-linecap="round"
                stroke-linejoin="round"
              />
            )}
          </Show>
          <AlertLayer alerts={shownAlerts()} scale={zoom()} />
          <For each={responderLines()}>
            {(line) => (
              <polyline
                data-responder-line={line.key}
                points={polyline(line.points, zoom())}
                fill="none"
                stroke={line.color}
                stroke-width="4"
                stroke-linecap="round"
                stroke-linejoin="round"
              />
            )}
          </For>
        </svg>
      </div>
      <PlayerMarkerCanvas
        markers={drawnMarkers()}
        camera={camera.camera()}
        width={viewWidth()}
        height={viewHeight()}
      />
      <div
        data-map-marks
        class="pointer-events-none absolute left-0 top-0"
        style={{ transform: `translate(${camera.camera().x}px, ${camera.camera().y}px)` }}
      >
        <For each={calls()}>
          {(call) => (
            <button
              type="button"
              data-call-marker={call.key}
              aria-label={t('map.callNumber', { number: call.callNumber ?? '' })}
              class="pointer-events-auto absolute flex h-[26px] w-[26px] items-center justify-center rounded-full border-2 border-black/70"
              style={{
                transform: `translate(${call.x * zoom() - 13}px, ${call.y * zoom() - 13}px)`,
                background: call.color,
              }}
              onPointerEnter={() => setHoveredCall(call.key)}
              onPointerLeave={() => hoveredCall() === call.key && setHoveredCall(null)}
              onClick={() => setPinnedCall((was) => (was === call.key ? null : call.key))}
            >
              <CallGlyphIcon kind={call.kind} size={14} />
            </button>
          )}
        </For>
      </div>
      <Show when={cardPlayer()}>
        {(player) => (
          <PlayerCard
            ref={playerCardHeight.ref}
            player={player()}
            duty={dutyByGameId().get(player().id)}
            bodycam={bodycamByGameId().get(player().id)}
            left={playerCardBox()!.left}
            top={playerCardBox()!.top}
          />
        )}
      </Show>
      <Show when={cardGroup()}>
        {(group) => {
          return (
            <GroupCard
              ref={groupCardHeight.ref}
              players={group()
                .ids.map((id) => playerById().get(id))
                .filter((player) => player !== undefined)}
              left={groupCardBox()!.left}
              top={groupCardBox()!.top}
              onChoose={(player) => {
                setOpenGroup(null);
                setSelected(player.id);
              }}
            />
          );
        }}
      </Show>
      <Show when={cardCall()}>
        {(call) => {
          const place = () => callCardPlace(call());
          return (
            <CallCard
              ref={callCardHeight.ref}
              call={call()}
              width={CALL_CARD_WIDTH}
              responders={respondersOf(call().callNumber)}
              areas={areas}
              navigation={data.navigation}
              left={place().left}
              top={place().top}
              onHide={() => {
                if (call().callNumber !== null) hideCall(call().callNumber!);
                setPinnedCall(null);
                setHoveredCall(null);
              }}
            />
          );
        }}
      </Show>
      {/* One message in the middle at a time: while the map picture still loads, that one. */}
      <Show when={players().length === 0 && calls().length === 0 && (tiledMap() || !mapImageMissing())}>
        <div class="pointer-events-none absolute inset-0 flex items-center justify-center text-sm text-white/70">
          {t('map.waiting')}
        </div>
      </Show>
      <Show when={tiledMap()}>
        <button
          type="button"
          class="absolute bottom-1 right-2 z-30 text-[11px] text-white/60 underline"
          onPointerDown={(event) => event.stopPropagation()}
          onClick={openTilesSite}
        >
          {t('map.tilesCredit')}
        </button>
      </Show>
      <MapToolbar
        embedded={props.embedded ?? false}
        onClose={props.onClose}
        players={players()}
        onChoosePlayer={choosePlayer}
        camera={camera}
        canViewCivilians={data.canViewCivilians()}
        showCivilians={showCivilians()}
        onShowCivilians={setShowCivilians}
        roadAlerts={
          managesAlerts()
            ? { open: alertPanelOpen(), onToggle: () => setAlertPanelOpen((was) => !was) }
            : undefined
        }
      />
      <Show when={alertPanelOpen() && managesAlerts() && alertTools}>
        {(tools) => (
          <RoadAlertPanel
            tools={tools()}
            actions={alertActions!}
            alerts={roadAlerts()}
            onClose={() => setAlertPanelOpen(false)}
          />
        )}
      </Show>
    </div>
  );
}
