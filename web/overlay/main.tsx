import { render } from 'solid-js/web';
import { initErrorReports } from '../errorReports/errorReports';
import { installWebviewLockdown } from '../platform/lockdown';
import { initPlatform } from '../platform/platform';
import { initSettingsMirror } from '../settingsMirror/settingsMirror';
import { OverlayApp } from './OverlayApp';
import '../foundation/styles.css';

async function boot() {
  initErrorReports();
  installWebviewLockdown();
  await Promise.allSettled([initSettingsMirror(), initPlatform()]);
  render(() => <OverlayApp />, document.getElementById('root')!);
}

void boot();
