/// <reference types="vite/client" />

// Settings fixed when the web bundle is built; the desktop host hands its own
// values to its pages instead (see shell/shell.ts, `pageConfig`).
interface ImportMetaEnv {
  /** The error-report DSN of browser visits; empty switches reports off. */
  readonly VITE_SENTRY_DSN?: string;
  /** The community service's origin for browser visits. */
  readonly VITE_SERVICE_ORIGIN?: string;
  /** The domains of LiveKit's hosted service, comma-separated, where the noise filter may run. */
  readonly VITE_LIVEKIT_CLOUD_DOMAINS?: string;
  /** The version the bundle is built as, instead of the program's own. */
  readonly VITE_APP_VERSION?: string;
}
