// The address of the realtime socket: who connects, from what, and with which session.
import { getSessionToken } from '../../foundation/auth/authSession';
import { APP_VERSION, deviceId, deviceLabel, pageId } from '../../foundation/identity';
import { serviceOrigin } from '../../foundation/serviceOrigin';
import { getShell } from '../../shell/shell';

/** Built afresh for each connection attempt, so a token stored since the last one is sent. */
export function realtimeUrl(): string {
  const origin = serviceOrigin()
    .replace(/^https:/i, 'wss:')
    .replace(/^http:/i, 'ws:')
    .replace(/\/+$/, '');
  const query: [string, string][] = [
    ['platform', getShell() ? 'desktop' : 'web'],
    ['device', deviceId()],
    ['deviceLabel', deviceLabel()],
    ['appVersion', APP_VERSION],
    ['page', pageId],
  ];
  const token = getSessionToken();
  if (token) query.push(['token', token]);
  return (
    `${origin}/ws/chat?` + query.map(([name, value]) => `${name}=${encodeURIComponent(value)}`).join('&')
  );
}
