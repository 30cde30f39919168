// Everything the live map shows, behind one context, so that the main window (from its realtime store) and the
// map pop-out (from the snapshots the main window sends it) feed the same view.
import { createContext, useContext, type Accessor, type ParentProps } from 'solid-js';
import { PermissionFlag, type PermissionName } from '../../channels/permissions';
import type { ThemeStore } from '../../preferences/ThemeProvider';
import type { ChatStore } from '../../voice/realtime/chatStore';
import type { Frame } from '../../voice/realtime/fields';
import type { MapDestination } from '../gpsRecords';
import type { GpsSession } from '../gpsSession';
import type { LostSignal } from '../../voice/realtime/mapFeed';
import type { RoadAlertOption } from '../roadAlerts';
import type { Point } from '../roadGeometry';

/** The GPS guidance the map starts and shows; only the desktop host's main window has it. */
export interface MapNavigation {
  route(): { points: readonly Point[] } | null;
  destination(): MapDestination | null;
  start(destination: MapDestination): void;
  stop(): void;
}

/** Placing and ending road alerts from the map, for members with the rights to. */
export interface RoadAlertActions {
  canManage(group: string): boolean;
  add(alert: Frame): void;
  clear(id: string): void;
  extend(id: string, minutes: number): void;
  options(): unknown[];
  saveOptions(options: RoadAlertOption[]): void;
}

export interface MapData {
  players: Accessor<Frame[]>;
  alarms: Accessor<unknown[]>;
  civilians: Accessor<unknown[]>;
  lostSignals: Accessor<LostSignal[]>;
  profileNames: Accessor<unknown>;
  qrrs: Accessor<unknown[]>;
  roadAlerts: Accessor<unknown[]>;
  /** User id → duty status. */
  dutyStatuses: Accessor<Record<string, Frame>>;
  bodycamSharers: Accessor<Frame[]>;
  canViewBodycams: Accessor<boolean>;
  canViewCivilians: Accessor<boolean>;
  teamCallsOnly: Accessor<boolean>;
  subscribe(): void;
  unsubscribe(): void;
  refresh(): void;
  roadAlertActions?: RoadAlertActions;
  navigation?: MapNavigation;
}

const MapDataContext = createContext<MapData>();

export function MapDataProvider(props: ParentProps<{ data: MapData }>) {
  return <MapDataContext.Provider value={props.data}>{props.children}</MapDataContext.Provider>;
}

export function useMapData(): MapData {
  const data = useContext(MapDataContext);
  if (!data) throw new Error('useMapData must be used within a MapDataProvider');
  return data;
}

type MapChat = Pick<
  ChatStore,
  | 'mapPlayers'
  | 'mapAlarms'
  | 'mapCivilians'
  | 'mapProfileNames'
  | 'mapLostSignals'
  | 'qrrs'
  | 'roadAlerts'
  | 'dutyStatuses'
  | 'bodycamSharers'
  | 'subscribeMap'
  | 'unsubscribeMap'
  | 'refreshMap'
  | 'roadAlertOptions'
  | 'addRoadAlert'
  | 'clearRoadAlert'
  | 'extendRoadAlert'
  | 'saveRoadAlertOptions'
>;

/** The GPS session's destination and route as the map starts and shows them. */
function sessionNavigation(session: GpsSession): MapNavigation {
  return {
    route: session.route,
    destination: session.destination,
    start: (destination) => session.startNavigation(destination),
    stop: () => session.cancelNavigation(),
  };
}

/**
 * The main window's map data: the realtime store's feeds, the team-calls preference, the member's rights and,
 * inside the desktop host, the page's GPS session.
 */
export function mapDataFromChat(
  chat: MapChat,
  preferences: Pick<ThemeStore, 'teamCallsOnly'>,
  can: (flag: PermissionName) => boolean,
  session: GpsSession | null = null,
): MapData {
  return {
    players: chat.mapPlayers,
    alarms: chat.mapAlarms,
    civilians: chat.mapCivilians,
    lostSignals: chat.mapLostSignals,
    profileNames: chat.mapProfileNames,
    qrrs: chat.qrrs,
    roadAlerts: chat.roadAlerts,
    dutyStatuses: chat.dutyStatuses,
    bodycamSharers: chat.bodycamSharers,
    canViewBodycams: () => can(PermissionFlag.VIEW_BODYCAMS),
    canViewCivilians: () => can(PermissionFlag.VIEW_CIVILIANS),
    teamCallsOnly: preferences.teamCallsOnly,
    subscribe: chat.subscribeMap,
    unsubscribe: chat.unsubscribeMap,
    refresh: chat.refreshMap,
    roadAlertActions: {
      canManage: (group) =>
        can(group === 'dt' ? PermissionFlag.MANAGE_ROAD_ALERTS : PermissionFlag.MANAGE_POLICE_ALERTS),
      add: chat.addRoadAlert,
      clear: chat.clearRoadAlert,
      extend: chat.extendRoadAlert,
      options: chat.roadAlertOptions,
      saveOptions: chat.saveRoadAlertOptions,
    },
    ...(session ? { navigation: sessionNavigation(session) } : {}),
  };
}
