// The live map's data for the mobile layout's map tab and bodycam page, from the same stores as the desktop map.
import type { ParentProps } from 'solid-js';
import { useRoles } from '../../channels/roles/RoleProvider';
import { useGpsSession } from '../../map/GpsSessionProvider';
import { mapDataFromChat, MapDataProvider } from '../../map/live/mapData';
import { useTheme } from '../../preferences/ThemeProvider';
import { useChat } from '../../voice/realtime/ChatProvider';

export function MobileMapData(props: ParentProps) {
  const data = mapDataFromChat(useChat(), useTheme(), useRoles().can, useGpsSession());
  return <MapDataProvider data={data}>{props.children}</MapDataProvider>;
}
