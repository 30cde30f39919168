// Which spoken prompts are due at a moment of guidance: a far, a mid and a near announcement of each manoeuvre,
// alerts ahead, notices and offers of the road-alert reactions, recalculation and arrival. Each update answers
// the phrase keys of the voice pack to say now; every prompt is said once.
import type { GpsStatus } from './gpsRecords';
import { controlOrdinal, laneSummary } from './maneuverBuilder';
import type { NextStep } from './routeProgress';

/** The far announcement comes within this window, in metres. */
export const FAR_MIN_M = 280;
export const FAR_MAX_M = 1100;
/** The mid announcement: at least this far, or this many seconds ahead at the current speed. */
export const MID_MIN_M = 110;
export const MID_S = 9;
/** The near announcement ("now"): at least this far, or this many seconds ahead. */
export const NEAR_MIN_M = 30;
export const NEAR_S = 3.5;
export const ALERT_ANNOUNCE_M = 350;
export const RECALCULATING_GAP_MS = 20_000;
export const ARRIVE_SOON_M = 1.5 * MID_MIN_M;
/** How often the controller asks for prompts between fixes while guiding. */
export const VOICE_TIMER_MS = 250;

/** The distances a turn is announced at; 0 says "now". */
const SPOKEN_DISTANCES = [1000, 500, 300, 200, 100] as const;
const MAX_ORDINAL = 3;
const MAX_EXIT = 6;

enum Stage {
  None = 0,
  Far = 1,
  Mid = 2,
  Near = 3,
}

export interface PrompterInput {
  status: GpsStatus;
  routeId: number | null;
  /** Px along the route. */
  along: number | null;
  next: NextStep | null;
  speedKmh: number;
  notice: { id: number; type: 'rerouted' | 'no-way-round' | 'road-open'; kind?: string } | null;
  offer: { expiresAt: number; kind?: string } | null;
  ahead: { id: string; kind: string; distanceM: number } | null;
  now: number;
}

const nearestSpoken = (d: number) =>
  SPOKEN_DISTANCES.reduce((best, candidate) =>
    Math.abs(candidate - d) < Math.abs(best - d) ? candidate : best,
  );

function noticePhrase(notice: NonNullable<PrompterInput['notice']>): string | null {
  switch (notice.type) {
    case 'rerouted':
      return notice.kind ? 'rerouted.' + notice.kind : 'route.changed';
    case 'no-way-round':
      return notice.kind ? 'noway.' + notice.kind : null;
    case 'road-open':
      return 'route.changed';
  }
}

/** The turn phrase of the next manoeuvre at spoken distance `d`; null for the arrival. */
function turnPhrase(next: NextStep, d: number, along: number | null): string | null {
  if (next.type === 'arrive') return null;
  if (next.type === 'roundabout') return `rb.${d}.${Math.min(next.exit || 1, MAX_EXIT)}`;
  const control = next.light ? 'light' : next.stop ? 'stop' : '';
  const ordinal = control ? Math.min(controlOrdinal(next, along), MAX_ORDINAL) : 1;
  return `turn.${d}.${next.type}.${control}${ordinal > 1 ? ordinal : ''}`;
}

export class GpsVoicePrompter {
  private stepId: string | null = null;
  private stage = Stage.None;
  private lastRouteId: number | null = null;
  private lastRecalculatingAt = -Infinity;
  private lastNoticeId: number | null = null;
  private lastOfferExpiry: number | null = null;
  private readonly announcedAlerts = new Set<string>();
  private arrived = false;
  private arrivingSoon = false;

  reset(): void {
    this.stepId = null;
    this.stage = Stage.None;
    this.lastRouteId = null;
    this.lastRecalculatingAt = -Infinity;
    this.lastNoticeId = null;
    this.lastOfferExpiry = null;
    this.announcedAlerts.clear();
    this.arrived = false;
    this.arrivingSoon = false;
  }

  update(input: PrompterInput): string[] {
    if (input.status === 'idle') {
      this.reset();
      return [];
    }
    if (input.status === 'arrived') {
      if (this.arrived) return [];
      this.arrived = true;
      return ['arrive.now'];
    }
    const phrases: string[] = [];
    let noticeGiven = false;
    const { notice, offer, ahead, next } = input;
    if (notice && notice.id !== this.lastNoticeId) {
      this.lastNoticeId = notice.id;
      const phrase = noticePhrase(notice);
      if (phrase) phrases.push(phrase);
      noticeGiven = true;
    }
    if (offer && offer.expiresAt !== this.lastOfferExpiry) {
      this.lastOfferExpiry = offer.expiresAt;
      phrases.push(offer.kind ? 'offer.' + offer.kind : 'road.open');
    }
    if (input.routeId !== this.lastRouteId) {
      const rerouted = this.lastRouteId !== null && input.routeId !== null;
      if (rerouted && !noticeGiven && input.now - this.lastRecalculatingAt >= RECALCULATING_GAP_MS) {
        phrases.push('recalculating');
        this.lastRecalculatingAt = input.now;
      }
      this.lastRouteId = input.routeId;
      this.stepId = null;
      this.stage = Stage.None;
      // A new route is a new approach to the destination, announced again when it comes within reach.
      this.arrivingSoon = false;
    }
    if (ahead && ahead.distanceM <= ALERT_ANNOUNCE_M && !this.announcedAlerts.has(ahead.id)) {
      this.announcedAlerts.add(ahead.id);
      phrases.push('ahead.' + ahead.kind);
    }
    if (input.status === 'active' && next) phrases.push(...this.maneuverPhrases(input, next));
    return phrases;
  }

  private maneuverPhrases(input: PrompterInput, next: NextStep): string[] {
    const d = next.distanceM;
    if (next.type === 'arrive') {
      if (this.arrivingSoon || d > ARRIVE_SOON_M) return [];
      this.arrivingSoon = true;
      return ['arrive.soon'];
    }
    const stepId = [
      input.routeId,
      next.type,
      next.road ?? '',
      (next.passes ?? []).join(),
      next.exit ?? '',
    ].join(':');
    if (stepId !== this.stepId) {
      this.stepId = stepId;
      this.stage = Stage.None;
    }
    const v = input.speedKmh / 3.6;
    const near = Math.max(NEAR_MIN_M, NEAR_S * v);
    const mid = Math.max(MID_MIN_M, MID_S * v);
    const turn = (spoken: number) => turnPhrase(next, spoken, input.along);
    if (d <= near && this.stage < Stage.Near) {
      this.stage = Stage.Near;
      return [turn(0)].filter((phrase) => phrase !== null);
    }
    if (d <= mid && this.stage < Stage.Mid) {
      this.stage = Stage.Mid;
      const summary = next.lanes ? laneSummary(next.lanes) : null;
      return [
        turn(nearestSpoken(d)),
        next.road ? 'road:' + next.road : null,
        summary ? 'lane.' + summary : null,
      ].filter((phrase) => phrase !== null);
    }
    if (d >= FAR_MIN_M && d <= FAR_MAX_M && this.stage < Stage.Far) {
      this.stage = Stage.Far;
      return [turn(nearestSpoken(d))].filter((phrase) => phrase !== null);
    }
    return [];
  }
}
