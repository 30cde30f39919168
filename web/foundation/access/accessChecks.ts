// The access check that runs while a member is signed in: once at once, then
// every 10 s and whenever something that may change the answer happened.
// Checks overlap freely, so each one takes a turn when it starts and its
// outcome is shown only when nothing that started later was shown first: a
// slow "allowed" cannot let a member back in after a newer refusal.
// Only an answer restricts: a check that fails (no answer in time, a network
// error, an error status, a body that is no answer) leaves the member where
// they are and is tried again, sooner at first and then less and less often.
import { batch, createSignal, onCleanup, type Accessor } from 'solid-js';
import { authHeaders } from '../auth/authSession';
import { serviceOrigin } from '../serviceOrigin';
import {
  denyAccess,
  readAccessAnswer,
  type AccessInfo,
  type AccessReading,
  type LegalState,
} from './accessAnswer';

export const ACCESS_CHECK_INTERVAL_MS = 10_000;
/** A check without an answer by then has failed; shorter than the round, so its retry comes first. */
export const ACCESS_ANSWER_TIMEOUT_MS = 8_000;
const RETRY_FIRST_MS = 1_000;
const RETRY_LONGEST_MS = 30_000;

/** The wait before the next try after `failures` failed checks in a row. */
export const retryDelay = (failures: number) =>
  Math.min(RETRY_FIRST_MS * 2 ** Math.max(0, failures - 1), RETRY_LONGEST_MS);
const recheckEvents = ['tolvo:link-done', 'tolvo:role-preview-changed', 'tolvo:me-updated'] as const;

/** The service's access answer as JSON; rejects on a failed request, status or body. */
export async function fetchAccessAnswer(signal?: AbortSignal): Promise<unknown> {
  const response = await fetch(`${serviceOrigin()}/access`, {
    credentials: 'include',
    headers: authHeaders(),
    signal,
  });
  if (!response.ok) throw new Error(`access check failed (${response.status})`);
  return response.json();
}

/** The member the newest shown answer names, for the screens that follow them. */
export interface AccessPlayer {
  team: string | null;
  robloxId: string | null;
}

export interface AccessChecks {
  access: Accessor<AccessInfo | null>;
  legal: Accessor<LegalState | null>;
  /** The legal version accepted during this sign-in. */
  acceptedNow: Accessor<string | null>;
  /** One more check now; settles when its answer was handled. */
  check: () => Promise<void>;
  /** The member accepted `version`: the gate opens before the next answer confirms it. */
  recordAccepted: (version: string) => void;
}

/**
 * Starts the checks for the current owner's lifetime (the signed-in part of
 * the app); when it is disposed they stop and late answers are dropped. Each
 * answer shown hands its member to `showPlayer`.
 */
export function createAccessChecks(
  showPlayer: (player: AccessPlayer) => void,
  fetchAnswer: (signal: AbortSignal) => Promise<unknown> = fetchAccessAnswer,
): AccessChecks {
  const [access, setAccess] = createSignal<AccessInfo | null>(null);
  const [legal, setLegal] = createSignal<LegalState | null>(null);
  const [acceptedNow, setAcceptedNow] = createSignal<string | null>(null);
  let started = 0;
  let shown = 0;
  let stopped = false;
  let failures = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const show = (turn: number, change: () => void) => {
    if (stopped || turn <= shown) return;
    shown = turn;
    change();
  };
  const deny = () => setAccess((previous) => denyAccess(previous));
  const showReading = (reading: AccessReading) => {
    showPlayer({ team: reading.info.team, robloxId: reading.robloxId });
    batch(() => {
      setAccess(reading.info);
      if (reading.legal) setLegal(reading.legal);
    });
  };

  const answerInTime = () =>
    new Promise<unknown>((resolve, reject) => {
      const abort = new AbortController();
      const late = setTimeout(() => {
        abort.abort();
        reject(new Error('no access answer in time'));
      }, ACCESS_ANSWER_TIMEOUT_MS);
      fetchAnswer(abort.signal)
        .then(resolve, reject)
        .finally(() => clearTimeout(late));
    });

  const nextCheckIn = (ms: number) => {
    clearTimeout(timer);
    if (!stopped) timer = setTimeout(scheduledCheck, ms);
  };
  const scheduledCheck = () => {
    nextCheckIn(ACCESS_CHECK_INTERVAL_MS);
    void check();
  };

  const check = async () => {
    const turn = ++started;
    let reading: AccessReading | null = null;
    try {
      reading = readAccessAnswer(await answerInTime());
    } catch {
      // No answer: handled below like a body that is none.
    }
    if (stopped) return;
    if (!reading) {
      failures++;
      nextCheckIn(retryDelay(failures));
      return;
    }
    if (failures) {
      failures = 0;
      nextCheckIn(ACCESS_CHECK_INTERVAL_MS);
    }
    const answer = reading;
    show(turn, () => showReading(answer));
  };
  // The realtime service said the account is refused: no request needed.
  const restricted = () => show(++started, deny);
  const recheck = () => void check();

  scheduledCheck();
  for (const name of recheckEvents) window.addEventListener(name, recheck);
  window.addEventListener('tolvo:restricted', restricted);
  onCleanup(() => {
    stopped = true;
    clearTimeout(timer);
    for (const name of recheckEvents) window.removeEventListener(name, recheck);
    window.removeEventListener('tolvo:restricted', restricted);
  });

  return {
    access,
    legal,
    acceptedNow,
    check,
    recordAccepted: (version) =>
      batch(() => {
        setAcceptedNow(version);
        setLegal((known) => (known ? { ...known, accepted: version } : known));
      }),
  };
}
