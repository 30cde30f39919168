// The street the player is on, with its postal code and area below it.
import { Show } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import { overlayEvents, type OverlayStreet } from './overlayEventBus';
import { useOverlayEvent } from './useOverlayEvent';

export function StreetCard() {
  const { t } = useI18n();
  const street = useOverlayEvent<OverlayStreet | null>(overlayEvents.street, 'street');
  const details = (s: OverlayStreet) =>
    [s.postal ? `${t('overlay.street.postal')} ${s.postal}` : null, s.area].filter(Boolean).join(' · ');
  return (
    <Show when={street()?.street ? street() : null}>
      {(s) => (
        <div style={{ color: '#fff', 'text-shadow': '0 1px 3px #000', padding: '2px 6px' }}>
          <div style={{ 'font-size': '20px', 'font-weight': 700 }}>{s().street}</div>
          <Show when={details(s())}>
            <div style={{ 'font-size': '12px', opacity: 0.85 }}>{details(s())}</div>
          </Show>
        </div>
      )}
    </Show>
  );
}
