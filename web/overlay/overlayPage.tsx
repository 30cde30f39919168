// The application of every overlay window: its "overlay" parameter picks the HUD, the layout editor or one
// slot's view filling the window; anything else shows nothing. Views hear the main window only through the
// overlay events, and nothing here paints a background over the game.
import { type Component } from 'solid-js';
import { Dynamic } from 'solid-js/web';
import { BetaWatermark } from '../foundation/watermark/BetaWatermark';
import { I18nProvider } from '../i18n/I18nProvider';
import { HudRoot } from './HudRoot';
import { OverlayEditMode } from './OverlayEditMode';
import { slotViews } from './slotViews';

function viewOf(kind: string | null): Component | undefined {
  if (kind === 'hud') return HudRoot;
  if (kind === 'edit') return OverlayEditMode;
  return kind !== null && Object.hasOwn(slotViews, kind)
    ? slotViews[kind as keyof typeof slotViews]
    : undefined;
}

export function OverlayPage(props: { kind: string | null }) {
  const view = viewOf(props.kind);
  return (
    <I18nProvider>
      <div
        data-testid="overlay-root"
        data-overlay={props.kind ?? undefined}
        style={{ 'background-color': 'transparent' }}
      >
        {view && <Dynamic component={view} />}
      </div>
      <BetaWatermark />
    </I18nProvider>
  );
}
