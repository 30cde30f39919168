import { bootOverlayPage } from '../foundation/boot';
import { OverlayApp } from './OverlayApp';
import '../foundation/styles.css';

void bootOverlayPage((kind) => <OverlayApp kind={kind} />);
