import { render } from 'solid-js/web';
import { initErrorReports } from '../errorReports/errorReports';
import { installWebviewLockdown } from '../platform/lockdown';
import { redirectToMobile } from '../platform/mobile';
import { initPlatform } from '../platform/platform';
import { App } from './App';
import './styles.css';

async function boot() {
  // Reporting comes first, so that anything failing later in the boot is seen.
  initErrorReports();
  installWebviewLockdown();
  if (redirectToMobile()) return;
  // The view may depend on the platform; a failed query still lets it render.
  await Promise.allSettled([initPlatform()]);
  render(() => <App />, document.getElementById('root')!);
}

void boot();
