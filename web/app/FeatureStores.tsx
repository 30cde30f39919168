// The feature stores of a signed-in member, outermost first: voice engine, realtime store, roles, bodycam,
// channels, keybinds, road network, map areas, GPS session; each reads the ones outside it.
import type { ParentProps } from 'solid-js';
import { BodycamProvider } from '../bodycam/BodycamProvider';
import { ChannelProvider } from '../channels/ChannelProvider';
import { RoleProvider } from '../channels/roles/RoleProvider';
import { GpsSessionProvider } from '../map/GpsSessionProvider';
import { MapAreasProvider } from '../map/mapAreasStore';
import { RoadNetworkProvider } from '../map/roadNetworkStore';
import type { ChannelToRejoin } from '../voice/channelToRejoin';
import { KeybindsProvider } from '../voice/keybinds';
import { ChatProvider, useChat } from '../voice/realtime/ChatProvider';
import { VoiceProvider } from '../voice/VoiceProvider';

// The road network reloads when the realtime store hears that the roads changed.
function RoadNetworkOfChat(props: ParentProps) {
  const chat = useChat();
  return <RoadNetworkProvider onRoadsMessage={chat.onRoadsMessage}>{props.children}</RoadNetworkProvider>;
}

export function FeatureStores(props: ParentProps<{ channelToRejoin?: ChannelToRejoin }>) {
  return (
    <VoiceProvider>
      <ChatProvider channelToRejoin={props.channelToRejoin}>
        <RoleProvider>
          <BodycamProvider>
            <ChannelProvider>
              <KeybindsProvider>
                <RoadNetworkOfChat>
                  <MapAreasProvider>
                    <GpsSessionProvider>{props.children}</GpsSessionProvider>
                  </MapAreasProvider>
                </RoadNetworkOfChat>
              </KeybindsProvider>
            </ChannelProvider>
          </BodycamProvider>
        </RoleProvider>
      </ChatProvider>
    </VoiceProvider>
  );
}
