// The HUD window's page: every slot's view in a box at the place the main window's layout gives it. The
// layout is in physical pixels of the HUD window; the page lays out in CSS pixels.
import { createSignal, For, onCleanup, Show } from 'solid-js';
import { RegionBoundary } from '../foundation/RegionBoundary';
import { isDesktopHost } from '../platform/desktopHost';
import {
  announceReady,
  overlayEvents,
  slotKinds,
  type HudLayout,
  type OverlayMap,
  type SlotKind,
} from './overlayEventBus';
import { slotLayer } from './slotLayers';
import { SlotShownContext } from './slotShown';
import { slotViews } from './slotViews';
import { onOverlayEvent } from './useOverlayEvent';

// The GPS needs the host's road network and position feed, so only the desktop host draws it.
const drawnKinds = (): SlotKind[] =>
  slotKinds.filter((kind) => slotViews[kind] && (kind !== 'gps' || isDesktopHost()));

export function HudRoot() {
  const [layout, setLayout] = createSignal<HudLayout['slots']>({});
  let received = false;
  void onOverlayEvent<HudLayout>(overlayEvents.hudLayout, (payload) => {
    received = true;
    setLayout(payload?.slots ?? {});
  });
  onCleanup(announceReady('hud', () => received));
  const [mapExpanded, setMapExpanded] = createSignal(false);
  void onOverlayEvent<OverlayMap>(overlayEvents.map, (payload) => setMapExpanded(payload?.expanded === true));

  const css = (physical: number) => `${physical / window.devicePixelRatio}px`;
  return (
    <For each={drawnKinds()}>
      {(kind) => {
        const View = slotViews[kind]!;
        const slot = () => layout()[kind];
        return (
          <Show when={slot()}>
            {(s) => (
              <div
                data-slot={kind}
                style={{
                  position: 'absolute',
                  overflow: 'hidden',
                  left: css(s().x),
                  top: css(s().y),
                  width: css(s().w),
                  height: css(s().h),
                  visibility: s().visible ? 'visible' : 'hidden',
                  'z-index': slotLayer(kind, mapExpanded()),
                }}
              >
                <SlotShownContext.Provider value={() => s().visible}>
                  <RegionBoundary region={'hud:' + kind} class="h-full">
                    <View />
                  </RegionBoundary>
                </SlotShownContext.Provider>
              </div>
            )}
          </Show>
        );
      }}
    </For>
  );
}
