// The mobile layout's tabs, in the order the tab bar shows them, and the page each one shows. A tab without a
// page yet shows an empty page body.
import type { Component } from 'solid-js';
import type { TextKey } from '../../i18n/keys';
import { MapView } from '../../map/live/MapView';
import { MobileCallsPage } from './MobileCallsPage';
import { MobileMapData } from './mobileMapData';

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

export const mobileTabPages: Record<MobileTab, Component<MobileTabPageProps> | null> = {
  channels: null,
  whispers: null,
  chat: null,
  map: MobileMapPage,
  calls: MobileCallsPage,
};
