// Whether the noise filter may run: its licence covers only rooms on LiveKit's hosted service, and
// Safari before 17.4 cannot run it.

const BUILT_IN_CLOUD_DOMAINS = 'livekit.cloud,livekit.run';

export const cloudDomains = () =>
  (import.meta.env.VITE_LIVEKIT_CLOUD_DOMAINS || BUILT_IN_CLOUD_DOMAINS)
    .split(',')
    .map((domain) => domain.trim().toLowerCase())
    .filter(Boolean);

let serverUrl: string | null = null;

/** The voice engine hands over the server URL of every channel token it gets. */
export const rememberServerUrl = (url: string) => {
  serverUrl = url;
};

function onHostedService(url: string): boolean {
  try {
    const host = new URL(url.replace(/^ws/, 'http')).hostname.toLowerCase();
    return cloudDomains().some((domain) => host === domain || host.endsWith('.' + domain));
  } catch {
    return false;
  }
}

function isOldSafari(): boolean {
  const agent = navigator.userAgent;
  const safari = navigator.vendor.includes('Apple') && !agent.includes('CriOS') && !agent.includes('FxiOS');
  if (!safari) return false;
  const at = agent.indexOf('Version');
  const version = agent.includes('Safari') && at >= 0 ? agent.slice(at + 8).split(' ')[0] : '1.1';
  const [major, minor] = version.split('.').map((part) => Number.parseInt(part, 10));
  return !(major > 17 || (major === 17 && minor >= 4));
}

export function krispAllowed(): boolean {
  return serverUrl !== null && onHostedService(serverUrl) && !isOldSafari();
}
