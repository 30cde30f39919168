import { bootOverlayPage } from '../foundation/boot';
import { OverlayPage } from './overlayPage';
import '../foundation/styles.css';

void bootOverlayPage((kind) => <OverlayPage kind={kind} />);
