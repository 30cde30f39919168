// The newest active be-on-the-lookout: who or what to look for, and who issued it how long ago.
import { For, Show } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import { formatElapsed } from './formatElapsed';
import { overlayEvents, type OverlayBolo } from './overlayEventBus';
import { useNow } from './useNow';
import { useOverlayEvent } from './useOverlayEvent';

export function BoloCard() {
  const { t } = useI18n();
  const bolo = useOverlayEvent<OverlayBolo | null>(overlayEvents.bolo, 'bolo');
  const now = useNow(15_000);
  const rows = (b: OverlayBolo) =>
    [
      { key: 'overlay.bolo.person', value: b.person },
      { key: 'overlay.bolo.vehicle', value: [b.colorName, b.vehicle].filter(Boolean).join(' ') },
      { key: 'overlay.bolo.plate', value: b.plate, mono: true },
      { key: 'overlay.bolo.reason', value: b.reason },
      { key: 'overlay.bolo.location', value: b.location },
    ].filter((row) => row.value);
  return (
    <Show when={bolo()}>
      {(b) => (
        <div
          data-testid="bolo-card"
          style={{
            color: '#fff',
            background: 'rgba(10, 10, 10, 0.82)',
            border: `2px solid ${b().color || '#f59e0b'}`,
            'border-radius': '10px',
            padding: '8px 10px',
            'font-size': '12px',
          }}
        >
          <div style={{ display: 'flex', 'justify-content': 'space-between', 'font-weight': 700 }}>
            <span>{t('overlay.bolo.title')}</span>
            <Show when={b().active > 1}>
              <span>{t('overlay.bolo.more', { count: b().active - 1 })}</span>
            </Show>
          </div>
          <dl style={{ margin: '4px 0' }}>
            <For each={rows(b())}>
              {(row) => (
                <div style={{ display: 'flex', gap: '6px' }}>
                  <dt style={{ opacity: 0.7 }}>{t(row.key)}</dt>
                  <dd style={{ margin: 0, 'font-family': row.mono ? 'monospace' : undefined }}>
                    {row.value}
                  </dd>
                </div>
              )}
            </For>
          </dl>
          <div style={{ display: 'flex', 'justify-content': 'space-between', opacity: 0.7 }}>
            <span>{t('overlay.bolo.by', { name: b().issuedBy })}</span>
            <span>{t('overlay.bolo.ago', { time: formatElapsed((now() - b().since) / 1000) })}</span>
          </div>
        </div>
      )}
    </Show>
  );
}
