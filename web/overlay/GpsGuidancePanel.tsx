// The GPS view's guidance: the next manoeuvre with its distance, lanes and the following one, the road name,
// what is left of the trip and its arrival time, and the speed beside the speed limit sign.
import { Show } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import type { ManeuverType } from '../map/maneuver';
import { formatDistance, formatEta, instructionText, maneuverGlyph, nextDistanceText } from '../map/gpsTexts';
import { GpsLanes } from './GpsLanes';
import { isOverLimit, showsLanes, type ShownManeuver, type ShownNext } from './gpsGuidance';

export function ManeuverIcon(props: { type: ManeuverType | 'straight'; px: number }) {
  const glyph = () => maneuverGlyph(props.type);
  return (
    <svg data-maneuver-icon={props.type} width={props.px} height={props.px} viewBox="0 0 24 24">
      <path
        d={glyph().path}
        fill="#fff"
        transform={glyph().mirrored ? 'translate(24 0) scale(-1 1)' : undefined}
      />
    </svg>
  );
}

export function NextManeuverLine(props: { next: ShownNext; along: number | null; s: number; font: number }) {
  const { t, locale } = useI18n();
  return (
    <div data-next style={{ display: 'flex', 'align-items': 'center', gap: `${8 * props.s}px` }}>
      <ManeuverIcon type={props.next.type} px={34 * props.s} />
      <div style={{ 'min-width': '0' }}>
        <div style={{ 'font-size': `${props.font * 1.6}px`, 'font-weight': 800 }}>
          {nextDistanceText(props.next.distanceM, locale(), t)}
        </div>
        <div style={{ 'font-size': `${props.font}px`, opacity: 0.85 }}>
          {instructionText(props.next, props.along, t)}
        </div>
      </div>
    </div>
  );
}

export interface GuidancePanelProps {
  next: ShownNext | null;
  then: ShownManeuver | null;
  along: number | null;
  roadName: string | null;
  remaining: { distanceM: number; timeS: number } | null;
  speedKmh: number;
  limitKmh: number | null;
  headingUp: boolean;
  onToggleHeading: () => void;
  s: number;
  font: number;
  now: number;
}

export function GpsGuidancePanel(props: GuidancePanelProps) {
  const { t, locale } = useI18n();
  const arrival = () =>
    props.remaining
      ? new Date(props.now + props.remaining.timeS * 1000).toLocaleTimeString(locale(), {
          hour: '2-digit',
          minute: '2-digit',
        })
      : '';
  const over = () => isOverLimit(props.speedKmh, props.limitKmh);
  const box = { background: 'rgba(9, 19, 34, 0.88)', color: '#fff', 'border-radius': `${10 * props.s}px` };
  return (
    <>
      <Show when={props.next}>
        {(next) => (
          <div
            data-guidance
            style={{ ...box, position: 'absolute', left: '6px', top: '6px', padding: `${6 * props.s}px` }}
          >
            <NextManeuverLine next={next()} along={props.along} s={props.s} font={props.font} />
            <Show when={showsLanes(next()) ? next().lanes : null}>
              {(lanes) => <GpsLanes lanes={lanes()} s={props.s} />}
            </Show>
            <Show when={props.then}>
              {(then) => (
                <div
                  data-then
                  style={{
                    display: 'flex',
                    'align-items': 'center',
                    gap: '4px',
                    'font-size': `${props.font}px`,
                  }}
                >
                  {t('gps.then')}
                  <ManeuverIcon type={then().type} px={16 * props.s} />
                </div>
              )}
            </Show>
          </div>
        )}
      </Show>
      <div
        data-trip
        style={{
          ...box,
          position: 'absolute',
          left: '6px',
          bottom: '6px',
          padding: `${4 * props.s}px ${8 * props.s}px`,
          'font-size': `${props.font}px`,
        }}
      >
        <Show when={props.roadName}>
          <div data-road-name style={{ 'font-weight': 700 }}>
            {props.roadName}
          </div>
        </Show>
        <Show when={props.remaining}>
          {(left) => (
            <div data-remaining>
              {formatEta(left().timeS, t)} · {formatDistance(left().distanceM, locale())} · {arrival()}
            </div>
          )}
        </Show>
      </div>
      <div
        data-speed
        data-over-limit={over() ? '' : undefined}
        style={{
          position: 'absolute',
          right: '6px',
          bottom: '6px',
          display: 'flex',
          'align-items': 'center',
          gap: `${6 * props.s}px`,
        }}
      >
        <div
          style={{
            ...box,
            padding: `${4 * props.s}px ${8 * props.s}px`,
            color: over() ? '#f87171' : '#fff',
            'text-align': 'center',
          }}
        >
          <div style={{ 'font-size': `${props.font * 1.5}px`, 'font-weight': 800 }}>
            {Math.round(props.speedKmh)}
          </div>
          <div style={{ 'font-size': `${props.font * 0.75}px` }}>{t('gps.speedUnit')}</div>
          <Show when={over()}>
            <div data-over style={{ 'font-size': `${props.font * 0.75}px` }}>
              {t('gps.overLimit')}
            </div>
          </Show>
        </div>
        <Show when={props.limitKmh}>
          {(limit) => (
            <div
              data-limit-sign
              role="img"
              aria-label={t('gps.limitSign')}
              style={{
                width: `${36 * props.s}px`,
                height: `${36 * props.s}px`,
                'border-radius': '50%',
                border: `${4 * props.s}px solid #dc2626`,
                background: '#fff',
                color: '#111',
                display: 'flex',
                'align-items': 'center',
                'justify-content': 'center',
                'font-weight': 800,
                'font-size': `${props.font * 1.1}px`,
              }}
            >
              {limit()}
            </div>
          )}
        </Show>
      </div>
      <button
        type="button"
        data-heading-toggle={props.headingUp ? 'heading' : 'north'}
        title={t('gps.toggleHeading')}
        onClick={() => props.onToggleHeading()}
        style={{
          ...box,
          position: 'absolute',
          right: '6px',
          top: '6px',
          width: `${28 * props.s}px`,
          height: `${28 * props.s}px`,
          'border-radius': '50%',
          'font-size': `${props.font}px`,
          'font-weight': 800,
        }}
      >
        {t('map.compass.n')}
      </button>
    </>
  );
}
