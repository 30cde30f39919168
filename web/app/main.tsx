import { AppRoot } from './AppRoot';
import { bootIndexPage } from '../foundation/boot';
import '../foundation/styles.css';

void bootIndexPage(() => <AppRoot />);
