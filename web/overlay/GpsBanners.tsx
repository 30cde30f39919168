// The GPS view's banner, one at a time by precedence: a pending route offer, then a notice, then the alert ahead;
// and the status line while there is no guidance to show, or the arrival.
import { Match, Show, Switch } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import { formatDelta, formatDistance } from '../map/gpsTexts';
import { alertName, isRoadAlertKind } from '../map/roadAlerts';
import { isFrame, num, text } from '../voice/realtime/fields';

const box = {
  background: 'rgba(9, 19, 34, 0.92)',
  color: '#fff',
  'border-radius': '8px',
  padding: '4px 8px',
} as const;

export function GpsBanner(props: {
  offer: unknown;
  notice: unknown;
  ahead: unknown;
  font: number;
  onAccept: () => void;
}) {
  const { t, locale } = useI18n();
  const what = (about: Record<string, unknown>) => {
    const kind = about.kind;
    const label = text(about.label);
    if (isRoadAlertKind(kind)) return alertName({ kind, label }, t);
    return label ?? '';
  };
  const offer = () => (isFrame(props.offer) ? props.offer : null);
  const notice = () => (isFrame(props.notice) ? props.notice : null);
  const ahead = () => (isFrame(props.ahead) ? props.ahead : null);
  return (
    <div
      data-banner
      style={{
        position: 'absolute',
        left: '50%',
        top: '6px',
        transform: 'translateX(-50%)',
        'font-size': `${props.font}px`,
      }}
    >
      <Switch>
        <Match when={offer()}>
          {(o) => (
            <div data-banner-kind="offer" style={box}>
              <div>{what(o()) ? t('gps.alert.offer', { what: what(o()) }) : t('gps.alert.offerFaster')}</div>
              <div style={{ opacity: 0.8 }}>{formatDelta(num(o().deltaS) ?? 0, t)}</div>
              <button
                type="button"
                data-accept-offer
                onClick={() => props.onAccept()}
                class="rounded bg-blue-600 px-2 text-white"
              >
                {text(o().key) || t('gps.alert.accept')}
              </button>
            </div>
          )}
        </Match>
        <Match when={notice()}>
          {(n) => (
            <div data-banner-kind={String(n().type)} style={box}>
              {n().type === 'no-way-round'
                ? t('gps.alert.noWayRound', { what: what(n()) })
                : n().type === 'rerouted' && what(n())
                  ? t('gps.alert.rerouted', { what: what(n()) })
                  : t('gps.alert.routeChanged')}
            </div>
          )}
        </Match>
        <Match when={ahead()}>
          {(a) => (
            <div data-banner-kind="ahead" style={box}>
              {t('gps.alert.ahead', {
                what: what(a()),
                distance: formatDistance(num(a().distanceM) ?? 0, locale()),
              })}
            </div>
          )}
        </Match>
      </Switch>
    </div>
  );
}

const statusKeys: Record<string, string> = {
  routing: 'gps.status.routing',
  'no-route': 'gps.status.noRoute',
  'no-network': 'gps.status.noNetwork',
  'no-position': 'gps.status.noPosition',
};

export function GpsStatusLine(props: { status: string; destinationLabel: string; font: number }) {
  const { t } = useI18n();
  return (
    <Show when={statusKeys[props.status] || props.status === 'arrived'}>
      <div
        data-status={props.status}
        style={{
          ...box,
          position: 'absolute',
          left: '50%',
          top: '40%',
          transform: 'translateX(-50%)',
          'font-size': `${props.font}px`,
          'text-align': 'center',
        }}
      >
        <Show when={props.status === 'arrived'} fallback={t(statusKeys[props.status])}>
          <div>{t('gps.arrived')}</div>
          <Show when={props.destinationLabel}>
            <div style={{ opacity: 0.8 }}>{props.destinationLabel}</div>
          </Show>
        </Show>
      </div>
    </Show>
  );
}
