// The card of the call the member points at on the mini map: below the call in the map's upper half, else above.
import { For, Show } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import { cardBelow } from './miniMapCamera';
import { AMBER } from './miniMapMarkers';

export interface CallCardInfo {
  type?: unknown;
  where?: unknown;
  team?: unknown;
  responders?: unknown;
}

const CARD_MAX_PX = 180;
const GAP_PX = 12;

const textOf = (value: unknown) => (typeof value === 'string' ? value : '');

export function MiniMapCallCard(props: {
  callNumber: number;
  info: CallCardInfo;
  x: number;
  y: number;
  height: number;
  responding: boolean;
}) {
  const { t } = useI18n();
  const responders = () => (Array.isArray(props.info.responders) ? props.info.responders.map(textOf) : []);
  const below = () => cardBelow(props.y, props.height);
  return (
    <div
      data-call-card={props.callNumber}
      data-placement={below() ? 'below' : 'above'}
      style={{
        position: 'absolute',
        left: `${props.x}px`,
        top: `${props.y + (below() ? GAP_PX : -GAP_PX)}px`,
        transform: `translate(-50%, ${below() ? '0' : '-100%'})`,
        'max-width': `${CARD_MAX_PX}px`,
        'pointer-events': 'none',
        background: 'rgba(17, 24, 39, 0.92)',
        color: '#fff',
        'border-radius': '6px',
        padding: '4px 6px',
        'font-size': '11px',
        'line-height': '1.3',
      }}
    >
      <div style={{ 'font-weight': 700 }}>{t('map.callNumber', { number: props.callNumber })}</div>
      <Show when={props.responding}>
        <div style={{ color: AMBER }}>{t('map.mini.responding')}</div>
      </Show>
      <For each={[props.info.type, props.info.where, props.info.team].map(textOf).filter(Boolean)}>
        {(line) => <div>{line}</div>}
      </For>
      <Show when={responders().length > 0}>
        <div>
          {t('map.rowResponding')}: {responders().join(', ')}
        </div>
      </Show>
      <div style={{ opacity: 0.7 }}>
        {t(props.responding ? 'map.mini.standDownHint' : 'map.mini.respondHint')}
      </div>
    </div>
  );
}
