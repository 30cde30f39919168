// Room tokens from the service, with a short cache that serves repeated pre-warms; a real join always
// asks for a reserved token.
import { isRecord, readJson, serviceFetch } from '../../foundation/api/request';
import { rememberServerUrl } from '../audio/noiseFilterGate';

export const TOKEN_TTL_MS = 8000;

export interface ChannelToken {
  token: string;
  url: string;
}

/** A refused or unreadable token answer; `reason` is the service's error text, empty without one. */
export class TokenError extends Error {
  constructor(
    message: string,
    readonly status: number,
    readonly reason: string,
  ) {
    super(message);
  }
}

export function createTokenCache() {
  const cache = new Map<string, ChannelToken & { at: number }>();

  async function fetchChannelToken(channelId: string, reserve: boolean): Promise<ChannelToken> {
    const cached = cache.get(channelId);
    if (!reserve && cached && Date.now() - cached.at < TOKEN_TTL_MS) {
      rememberServerUrl(cached.url);
      return { token: cached.token, url: cached.url };
    }
    const query = '?channelId=' + encodeURIComponent(channelId) + (reserve ? '&reserve=1' : '');
    const response = await serviceFetch('/livekit/token' + query, { method: 'GET' });
    const reply = await readJson(response);
    const body = reply && isRecord(reply.value) ? reply.value : {};
    if (!response.ok) {
      const reason = typeof body.error === 'string' ? body.error : '';
      throw new TokenError(reason || 'token fetch failed: ' + response.status, response.status, reason);
    }
    const { token, url } = body;
    if (typeof token !== 'string' || !token || typeof url !== 'string' || !url) {
      throw new TokenError('token answer without token and url', response.status, '');
    }
    cache.set(channelId, { token, url, at: Date.now() });
    rememberServerUrl(url);
    return { token, url };
  }

  return { fetchChannelToken, clear: () => cache.clear() };
}

const joinFailureKeys: Record<string, string> = {
  'Channel full': 'voice.channelFull',
  'Missing permission to connect': 'voice.noConnectPerm',
  'Restricted access': 'voice.restricted',
};

/** The toast of a failed join, chosen by the refusal's reason. */
export const joinFailureKey = (error: unknown) =>
  (error instanceof TokenError && joinFailureKeys[error.reason]) || 'voice.joinFailed';
