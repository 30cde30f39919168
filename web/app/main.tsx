import { AppRoot } from './AppRoot';
import { bootIndexPage } from '../foundation/boot';
import '../foundation/styles.css';
import '../settings/settingFlash.css';
import '../channels/profile/nameStyles.css';

void bootIndexPage(() => <AppRoot />);
