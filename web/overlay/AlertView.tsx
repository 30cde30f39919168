// The dispatch alerts over the game, one card at a time in the order and timing of the alert queue. A card
// rises into place, shows a growing bar while it is up, and fades out; QRR and BOLO cards have layouts of
// their own.
import { Match, onCleanup, Show, Switch, type JSX } from 'solid-js';
import { teamLabel } from '../dispatch/cadCallHelpers';
import { useI18n } from '../i18n/I18nProvider';
import { createAlertQueue, type AlertPhase } from './alertQueue';
import { announceReady, overlayEvents, type OverlayAlert, type OverlayAlertAck } from './overlayEventBus';
import { onOverlayEvent } from './useOverlayEvent';

const easing = 'cubic-bezier(0.2, 0.85, 0.2, 1)';
const acknowledgedGreen = '#22c55e';

// The QRR bar is held to 84 % of the card so that a narrow slot still shows its end.
function Bar(props: { phase: AlertPhase; width: string; color: string; qrr?: boolean }) {
  return (
    <div
      data-testid="alert-bar"
      style={{
        height: '4px',
        'border-radius': '2px',
        'margin-top': '8px',
        background: props.color,
        width: props.phase === 'show' ? props.width : '0px',
        'max-width': props.qrr ? '84%' : undefined,
        transition: props.qrr ? 'width 650ms ease 80ms' : 'width 650ms ease',
      }}
    />
  );
}

const cardBox = (border: string, glow: string): JSX.CSSProperties => ({
  color: '#fff',
  background: 'rgba(10, 10, 10, 0.85)',
  border: `2px solid ${border}`,
  'border-radius': '12px',
  padding: '12px 16px',
  'box-shadow': `0 0 24px ${glow}66`,
});

function QrrCard(props: { alert: OverlayAlert; phase: AlertPhase }) {
  const { t } = useI18n();
  const beacon = () => props.alert.accent || props.alert.color || '#ef4444';
  return (
    <div data-layout="qrr" style={cardBox(beacon(), beacon())}>
      <div style={{ display: 'flex', 'align-items': 'center', gap: '8px' }}>
        <span
          data-testid="qrr-beacon"
          class="animate-pulse"
          style={{ width: '12px', height: '12px', 'border-radius': '50%', background: beacon() }}
        />
        <span style={{ 'font-weight': 800, color: beacon() }}>{t('qrr.overlayLabel')}</span>
      </div>
      <div style={{ 'font-size': '18px', 'font-weight': 700 }}>{t('qrr.overlayHeading')}</div>
      <div>{props.alert.description}</div>
      <div style={{ opacity: 0.8 }}>{props.alert.location}</div>
      <Bar phase={props.phase} width="360px" color={beacon()} qrr />
    </div>
  );
}

function BoloAlertCard(props: { alert: OverlayAlert }) {
  const { t } = useI18n();
  const colour = () => props.alert.accent || props.alert.color;
  return (
    <div data-layout="bolo" style={cardBox(colour(), colour())}>
      <div style={{ 'font-weight': 800, color: colour() }}>{t('bolo.overlayLabel')}</div>
      <div style={{ 'font-size': '18px', 'font-weight': 700 }}>{t('bolo.overlayHeading')}</div>
      <div>{props.alert.description}</div>
      <div style={{ opacity: 0.8 }}>{props.alert.location}</div>
    </div>
  );
}

function DispatchCard(props: { alert: OverlayAlert; phase: AlertPhase; acknowledged: boolean }) {
  const { t } = useI18n();
  const colour = () => (props.acknowledged ? acknowledgedGreen : props.alert.color);
  return (
    <div data-layout="dispatch" style={cardBox(props.alert.color, colour())}>
      <div style={{ display: 'flex', gap: '6px', 'font-weight': 800 }}>
        <span>{teamLabel(props.alert.team)}</span>
        <span style={{ color: props.alert.color }}>{t('alert.alert')}</span>
      </div>
      <div style={{ 'font-size': '18px', 'font-weight': 700 }}>{props.alert.description}</div>
      <div style={{ opacity: 0.8 }}>{props.alert.location}</div>
      <Show
        when={props.acknowledged}
        fallback={
          <Show when={props.alert.respondKey}>
            <div>
              <kbd style={{ 'font-weight': 700 }}>{props.alert.respondKey}</kbd> {t('alert.respondHint')}
            </div>
          </Show>
        }
      >
        <div style={{ color: acknowledgedGreen, 'font-weight': 700 }}>{t('alert.responding')}</div>
      </Show>
      <Bar phase={props.phase} width="300px" color={colour()} />
    </div>
  );
}

export function AlertView() {
  const queue = createAlertQueue();
  let mounted = true;
  let stopAnnouncing = () => undefined as void;
  onCleanup(() => {
    mounted = false;
    queue.dispose();
    stopAnnouncing();
  });
  let received = false;
  void onOverlayEvent<OverlayAlert>(overlayEvents.alert, (alert) => {
    received = true;
    queue.add(alert);
  }).then(() => {
    if (mounted) stopAnnouncing = announceReady('alert', () => received);
  });
  void onOverlayEvent<OverlayAlertAck>(overlayEvents.alertAck, (ack) => {
    if (typeof ack?.id === 'number') queue.acknowledge(ack.id);
  });

  const style = (alert: OverlayAlert): JSX.CSSProperties => {
    const bolo = alert.kind === 'bolo';
    const away = queue.phase() !== 'show';
    return {
      opacity: away ? 0 : 1,
      transform: away ? `translateY(-${bolo ? 16 : 14}px) scale(${bolo ? 0.9 : 0.95})` : 'none',
      transition: `opacity ${queue.animationMs()}ms ${easing}, transform ${queue.animationMs()}ms ${easing}`,
    };
  };

  return (
    <Show when={queue.current()}>
      {(alert) => (
        <div role="alert" data-phase={queue.phase()} style={style(alert())}>
          <Switch
            fallback={
              <DispatchCard
                alert={alert()}
                phase={queue.phase()}
                acknowledged={queue.acknowledged() === alert().id}
              />
            }
          >
            <Match when={alert().kind === 'qrr'}>
              <QrrCard alert={alert()} phase={queue.phase()} />
            </Match>
            <Match when={alert().kind === 'bolo'}>
              <BoloAlertCard alert={alert()} />
            </Match>
          </Switch>
        </div>
      )}
    </Show>
  );
}
