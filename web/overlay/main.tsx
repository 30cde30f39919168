import { bootOverlayPage } from '../foundation/boot';
import { OverlayPage } from './overlayPage';
import '../foundation/styles.css';
import '../settings/settingFlash.css';
import '../channels/profile/nameStyles.css';

void bootOverlayPage((kind) => <OverlayPage kind={kind} />);
