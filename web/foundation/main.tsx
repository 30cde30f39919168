import { bootIndexPage } from './boot';
import './styles.css';

void bootIndexPage();
