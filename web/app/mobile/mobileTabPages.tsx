// The mobile layout's tabs, in the order the tab bar shows them, and the page each one shows.
import type { Component } from 'solid-js';
import type { TextKey } from '../../i18n/keys';
import { MapView } from '../../map/live/MapView';
import { MobileCallsPage } from '../../dispatch/mobile/MobileCallsPage';
import { MobileChannelList } from '../../channels/mobile/MobileChannelList';
import { MobileChatPage } from '../../channels/mobile/MobileChatPage';
import { MobileMapData } from './mobileMapData';
import { MobileWhispersPage } from '../../voice/mobile/MobileWhispersPage';

export const mobileTabs = ['channels', 'whispers', 'chat', 'map', 'calls'] as const;

export type MobileTab = (typeof mobileTabs)[number];

export const mobileTabLabels: Record<MobileTab, TextKey> = {
  channels: 'mobile.tab.channels',
  whispers: 'mobile.tab.whispers',
  chat: 'mobile.tab.chat',
  map: 'mobile.tab.map',
  calls: 'mobile.tab.calls',
};

export interface MobileTabPageProps {
  /** Switches the layout to another tab, as a page that leads elsewhere needs. */
  openTab: (tab: MobileTab) => void;
}

function MobileMapPage() {
  return (
    <MobileMapData>
      <MapView embedded />
    </MobileMapData>
  );
}

export const mobileTabPages: Record<MobileTab, Component<MobileTabPageProps>> = {
  channels: (props) => <MobileChannelList onOpenChat={() => props.openTab('chat')} />,
  whispers: MobileWhispersPage,
  chat: MobileChatPage,
  map: MobileMapPage,
  calls: MobileCallsPage,
};
