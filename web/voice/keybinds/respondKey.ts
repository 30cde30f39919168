// The respond hot key: toggles responding to the call of the most recent call alert.
import { isRecord } from '../../foundation/api/request';
import { pushToast } from '../../foundation/feedback/toasts';
import type { HotKeyPorts } from './hotKeyPorts';

export type RespondPorts = Pick<
  HotKeyPorts,
  'calls' | 'realtime' | 'sendOverlayAlertAck' | 'sounds' | 'i18n' | 'preferences'
>;

export function respondToRecentCall(ports: RespondPorts): void {
  const callNumber = ports.calls?.recentAlertedCall() ?? null;
  const call =
    callNumber === null
      ? undefined
      : ports.realtime.mapAlarms().find((alarm) => isRecord(alarm) && alarm.CallNumber === callNumber);
  if (!ports.calls || callNumber === null || !isRecord(call)) {
    pushToast({ kind: 'error', key: 'respond.noAlert' });
    const language = ports.i18n.locale() === 'en' ? 'en-US' : 'es-ES';
    void ports.sounds.speakOrCue(
      'noCalls',
      ports.i18n.t('respond.noCallsVoice'),
      language,
      ports.preferences.cueVolume() / 100,
    );
    return;
  }
  const responding = ports.calls.respondToCall(call);
  pushToast(
    responding
      ? { kind: 'success', key: 'respond.started', params: { call: callNumber } }
      : { kind: 'info', key: 'respond.stopped', params: { call: callNumber } },
  );
  if (responding) ports.sendOverlayAlertAck?.(callNumber);
}
