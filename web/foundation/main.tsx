import { render } from 'solid-js/web';
import { initErrorReports } from '../errorReports/errorReports';
import { installWebviewLockdown } from '../platform/lockdown';
import { redirectToMobile } from '../platform/mobile';
import { initPlatform } from '../platform/platform';
import { initSettingsMirror } from '../settingsMirror/settingsMirror';
import { App } from './App';
import './styles.css';

async function boot() {
  // Reporting comes first, so that anything failing later in the boot is seen.
  initErrorReports();
  installWebviewLockdown();
  if (redirectToMobile()) return;
  // The view reads the preferences the mirror loads and may depend on the platform;
  // a failure in either still lets it render.
  await Promise.allSettled([initSettingsMirror(), initPlatform()]);
  render(() => <App />, document.getElementById('root')!);
}

void boot();
