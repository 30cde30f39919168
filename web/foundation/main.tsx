import { AppRoot } from './AppRoot';
import { bootIndexPage } from './boot';
import './styles.css';

void bootIndexPage(() => <AppRoot />);
