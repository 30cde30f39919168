// What the bodycam asks of the community service: the stream's size, rate and bitrate, and the room tokens
// for sharing and for viewing.
import { isRecord, readJson, serviceFetch } from '../foundation/api/request';

export interface BodycamConfig {
  width: number;
  height: number;
  fps: number;
  /** Bits per second. */
  maxBitrate: number;
}

export interface BodycamToken {
  token: string;
  url: string;
  /** The service's settings for this start, which win over the general ones. */
  config?: BodycamConfig;
}

export const FALLBACK_CONFIG: BodycamConfig = { width: 1280, height: 720, fps: 15, maxBitrate: 1_500_000 };
export const CONFIG_MAX_AGE_MS = 60_000;

const isConfig = (value: unknown): value is BodycamConfig =>
  isRecord(value) &&
  (['width', 'height', 'fps', 'maxBitrate'] as const).every(
    (field) => typeof value[field] === 'number' && Number.isFinite(value[field]),
  );

/**
 * The configuration, fetched at most once a minute. It never fails: a failed fetch keeps the last one the
 * service gave, however old, or else the built-in one.
 */
export function createBodycamConfigCache() {
  let cached: { config: BodycamConfig; at: number } | null = null;
  return async function getBodycamConfig(): Promise<BodycamConfig> {
    if (cached && Date.now() - cached.at < CONFIG_MAX_AGE_MS) return cached.config;
    try {
      const response = await serviceFetch('/bodycam/config', { method: 'GET' });
      const reply = response.ok ? await readJson(response) : undefined;
      const config = isRecord(reply?.value) ? reply.value.config : undefined;
      if (isConfig(config)) cached = { config, at: Date.now() };
    } catch {
      // An outage keeps what there is.
    }
    return cached?.config ?? FALLBACK_CONFIG;
  };
}

/** A room token; a refusal, or an answer without a token and a url, fails with the service's error text. */
export async function getBodycamToken(role: 'share' | 'view'): Promise<BodycamToken> {
  const response = await serviceFetch('/bodycam/token?role=' + role, { method: 'GET' });
  const reply = await readJson(response);
  const body = isRecord(reply?.value) ? reply.value : {};
  if (!response.ok) {
    throw new Error(
      typeof body.error === 'string' && body.error ? body.error : 'bodycam token failed: ' + response.status,
    );
  }
  const { token, url, config } = body;
  if (typeof token !== 'string' || !token || typeof url !== 'string' || !url) {
    throw new Error('bodycam token answer without token and url');
  }
  return isConfig(config) ? { token, url, config } : { token, url };
}

/** An error's text for the console with the room token cut out: room errors may quote their address. */
export function withoutToken(error: unknown, token: string | undefined): string {
  const text = error instanceof Error ? error.message : String(error);
  return token ? text.split(token).join('[token]') : text;
}
